#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/display/TextField.h"
#include "runtime/kit/Control.h"
#include "runtime/kit/KitEvents.h"

namespace rt {

// A single-line text input: its text (or, while it is empty, a prompt in a format of its own)
// on a background, with focus, a caret and a selection. Typing arrives through insertText and
// the delete calls (the keyboard, the soft keyboard's bridge or a test); line breaks never
// enter. maxChars limits the text in UTF-16 units, as the platform counts characters; a
// character that does not fit whole is left out, never split. The limit also holds for text
// set by code, since that text may come from outside (a keyboard bridge). Every change of the
// text raises "change"; gaining and losing focus raise "focusIn" and "focusOut"; Enter raises
// "enter". At most one input has the focus. Positions (caret, selection) are in UTF-16 units.
//
// A tap on an editable input gives it the focus, unless editsOnTouch is off (an owner that
// handles touches itself, e.g. to show a soft keyboard).
class TextInput : public Control {
public:
    TextInput();
    ~TextInput() override;
    const char* kind() const override { return "TextInput"; }

    const std::string& text() const { return text_; }
    void setText(const std::string& utf8);
    const std::string& prompt() const { return prompt_; }
    void setPrompt(const std::string& utf8);
    // 0: no limit.
    int maxChars() const { return maxChars_; }
    void setMaxChars(int units);
    bool displayAsPassword() const { return password_; }
    void setDisplayAsPassword(bool v);
    bool isEditable() const { return editable_; }
    void setIsEditable(bool v) { editable_ = v; }
    bool editsOnTouch() const { return editsOnTouch_; }
    void setEditsOnTouch(bool v) { editsOnTouch_ = v; }

    void setTextFormat(const std::string& fontName, double size, uint32_t color, HAlign align = HAlign::Left);
    void setPromptFormat(const std::string& fontName, double size, uint32_t color, HAlign align = HAlign::Left);
    void setBackgroundSkin(DisplayObjectPtr skin);
    void setBackgroundFocusedSkin(DisplayObjectPtr skin);
    void setPadding(double v);

    bool hasFocus() const;
    void setFocus();
    void clearFocus();
    static TextInput* focused();
    // Called with the input that has just gained the focus, or null when no input holds it any
    // more (what turns a window's text entry on and off).
    using FocusObserver = std::function<void(TextInput* focused)>;
    static int addFocusObserver(FocusObserver observer);
    static void removeFocusObserver(int id);

    int selectionBeginIndex() const { return selBegin_; }
    int selectionEndIndex() const { return selEnd_; }
    void selectRange(int begin, int end);
    void setCaretIndex(int index) { selectRange(index, index); }

    // Replaces the selection (at the caret) with the text, as far as the limit allows; returns
    // whether anything changed. Nothing while the input is not editable.
    bool insertText(std::string_view utf8);
    bool deleteBackward();
    bool deleteForward();
    void pressEnter();

    // What is shown: the text (bullets for a password) or the prompt.
    const std::shared_ptr<TextField>& textField() const { return field_; }
    const std::shared_ptr<TextField>& promptField() const { return promptField_; }

    static int utf16Length(std::string_view utf8);

protected:
    void measure(double& width, double& height) const override;
    void sizeChanged() override { layout(); }
    DisplayObject* hitTestSelf(const Point& local) override;
    void onDispose() override;

private:
    void layout();
    void onTouch(Event& e);
    void changed();
    // Code point index of a UTF-16 position, and back.
    size_t toCodePoint(int units) const;
    int toUnits(size_t codePoints) const;

    std::string text_;
    std::u32string chars_;
    std::string prompt_;
    int maxChars_ = 0;
    bool password_ = false;
    bool editable_ = true;
    bool editsOnTouch_ = true;
    int selBegin_ = 0, selEnd_ = 0;
    double padding_ = 0;
    DisplayObjectPtr background_, focusedBackground_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<TextField> promptField_;
    int touchId_ = -1;
};

}  // namespace rt
