#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Lifetime.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/services/NativeBridge.h"

namespace rt {
class EventLoop;
class Sprite;
}  // namespace rt

namespace app {

class DefaultTextButton;

// The desktop half of the native alert: a dialog drawn in the application's own window, above
// everything else, with the title, the message and one button per label (the close label
// first). A tap on a button closes it and reports "CLICK" with the button's number, as the
// device's dialog does; nothing waits for the answer.
class AlertDialogHalf final : public rt::NativeHalf {
public:
    static constexpr const char* DIALOG_NAME = "nativeAlert";

    // layer: where the dialog goes (the display list's stage); it outlives the half.
    AlertDialogHalf(rt::EventLoop& loop, rt::DisplayObjectContainer& layer);
    ~AlertDialogHalf() override;

    rt::NativeValue call(const std::string& functionName, const std::vector<rt::NativeValue>& args) override;

    bool isShown() const { return mDialog != nullptr; }
    // The dialog's root, while one is shown.
    rt::Sprite* dialog() const { return mDialog.get(); }

private:
    void show(const std::string& title, const std::string& message, const std::string& closeLabel,
              const std::string& otherLabels);
    void close();
    void onTap(size_t index);

    rt::EventLoop& mLoop;
    rt::DisplayObjectContainer& mLayer;
    std::shared_ptr<rt::Sprite> mDialog;
    std::vector<std::shared_ptr<DefaultTextButton>> mButtons;
    std::vector<rt::Subscription> mTaps;
    rt::Life mLife;
};

}  // namespace app
