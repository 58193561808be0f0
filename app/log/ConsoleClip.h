#pragma once
#include <functional>
#include <memory>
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

private:
    void build();
    void scrollToEnd();

    rt::Clip* mParent;
    std::function<Geometry()> mGeometry;
    std::unique_ptr<rt::Clip> mOwned;  // the console while off screen
    rt::Clip* mClip = nullptr;
    rt::ClipText* mTextField = nullptr;
    LogButton* mCopyButton = nullptr;
    LogButton* mClearButton = nullptr;
    LogButton* mCloseButton = nullptr;
    bool mIsCreated = false;
    std::string mText;
    std::function<void()> mOnCopy, mOnClear, mOnClose;
};

}  // namespace app
