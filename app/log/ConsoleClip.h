#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/log/ILogConsole.h"
#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipText.h"
#include "runtime/core/Events.h"

namespace app {

// A grey button of the console: an opaque 0x858585 rectangle with a black label on it, 10
// units in from its top-left corner. A click anywhere on the rectangle is a click on the button.
class LogButton final : public rt::Clip {
public:
    static constexpr uint32_t COLOR = 0x858585;
    static constexpr double LABEL_SIZE = 30;
    static constexpr double PADDING = 10;

    explicit LogButton(const std::string& label);
    const std::string& label() const;

private:
    rt::ClipText* mLabel = nullptr;
};

// The debug console on the classic layer: a white text field over the whole logical screen
// but the bottom 60 units, and under it the Copy, Clear and Close buttons spaced evenly.
// Built at its first use; shown as the parent's topmost child and scaled by the GPU scale.
// A drag over the field scrolls it: down to earlier lines, up towards the last; while it is
// scrolled back, new lines do not move what it shows.
class ConsoleClip final : public ILogConsole {
public:
    struct Geometry {
        double width = 960;   // logical screen width
        double height = 640;  // logical screen height
        double scale = 1;     // device pixels per logical unit
    };
    static constexpr double BOTTOM_ROOM = 60;
    static constexpr double BUTTONS_GAP_Y = 5;
    static constexpr double TEXT_SIZE = 14;
    static constexpr double LINE_HEIGHT = TEXT_SIZE * 1.2;
    // The backdrop under the field (the text is white).
    static constexpr uint32_t BACK_COLOR = 0x000000;

    // parent: the clip the console stands on (none: it never shows). geometry is read when
    // the console is built.
    ConsoleClip(rt::Clip* parent, std::function<Geometry()> geometry);
    ~ConsoleClip() override;
    ConsoleClip(const ConsoleClip&) = delete;
    ConsoleClip& operator=(const ConsoleClip&) = delete;

    void show(const std::string& text) override;
    void appendText(const std::string& text) override;
    void setText(const std::string& text) override;
    void hide() override;
    bool isOnScreen() const override;
    void setButtonHandlers(std::function<void()> onCopy, std::function<void()> onClear,
                           std::function<void()> onClose) override;

    // The console's own clip, its field and its buttons (null before it is built).
    rt::Clip* clip() const { return mClip; }
    rt::ClipText* textField() const { return mTextField; }
    LogButton* getCopyButton() const { return mCopyButton; }
    LogButton* getClearButton() const { return mClearButton; }
    LogButton* getCloseButton() const { return mCloseButton; }
    // The whole text of the field; the field itself shows the lines that fit, the last at
    // the bottom.
    const std::string& text() const { return mText; }
    bool isCreated() const { return mIsCreated; }
    // Lines towards the start (positive) or the end (negative), within the text.
    void scrollBy(int lines);
    // How many lines the field is scrolled back from the last one (0: the end shows).
    size_t scrolledBack() const { return mBack; }

private:
    void build();
    void scrollToEnd();
    // The lines that fit, ending mBack lines before the last.
    void showLines();
    size_t fitLines() const;

    rt::Clip* mParent;
    std::function<Geometry()> mGeometry;
    std::shared_ptr<rt::Clip> mOwned;  // the console while off screen
    rt::Clip* mClip = nullptr;
    rt::ClipText* mTextField = nullptr;
    LogButton* mCopyButton = nullptr;
    LogButton* mClearButton = nullptr;
    LogButton* mCloseButton = nullptr;
    bool mIsCreated = false;
    std::string mText;
    size_t mBack = 0;
    std::optional<double> mDragY;  // stage y where a drag over the field began
    std::function<void()> mOnCopy, mOnClear, mOnClose;
};

}  // namespace app
