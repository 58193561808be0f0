/*
 * Draws an alert in the display list and answers it asynchronously. A bridge call reads up to four
 * texts and builds the dialog at once, then returns null without waiting. A tap posts a task to
 * the event loop, and that task removes the dialog and reports the button's index. The dialog, its
 * buttons and their tap subscriptions are built together and dropped together by close(), which
 * also runs before each new dialog and on destruction.
 */
#include "app/view/windows/native/AlertDialogHalf.h"

#include <algorithm>

#include "app/Assets.h"
#include "app/view/elements/buttons/BlueButton.h"
#include "app/view/elements/buttons/GreenButton.h"
#include "app/view/layouts/LayoutsManager.h"
#include "app/view/windows/WindowParts.h"
#include "runtime/core/EventLoop.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/Image.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/TextField.h"

namespace app {

namespace {
// The dialog in design units (960 by 640), scaled like the lobby.
constexpr double kWidth = 620;
constexpr double kPadding = 28;
constexpr double kButtonGap = 14;

std::vector<std::string> splitLabels(const std::string& labels) {
    std::vector<std::string> out;
    size_t start = 0;
    // "A,B" gives A and B, and "A," gives A and an empty label, which show() drops. An empty
    // string gives no labels.
    while (start <= labels.size() && !labels.empty()) {
        const size_t comma = labels.find(',', start);
        out.push_back(labels.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// A missing or non-string argument reads as empty, so a call may pass fewer than four. The
// reference points into args or at the static string.
const std::string& textAt(const std::vector<rt::NativeValue>& args, size_t i) {
    static const std::string empty;
    return i < args.size() && args[i].isString() ? *args[i].stringPtr() : empty;
}
}  // namespace

AlertDialogHalf::AlertDialogHalf(rt::EventLoop& loop, rt::DisplayObjectContainer& layer) : mLoop(loop), mLayer(layer) {}

AlertDialogHalf::~AlertDialogHalf() {
    // Ended first, so that a tap still queued on the loop does not run on a destroyed object.
    mLife.end();
    close();
}

rt::NativeValue AlertDialogHalf::call(const std::string& fn, const std::vector<rt::NativeValue>& args) {
    if (fn != "showAlertWithTitleAndMessage") throw rt::NativeBridgeError("the alert half has no " + fn, 2);
    show(textAt(args, 0), textAt(args, 1), textAt(args, 2), textAt(args, 3));
    return nullptr;
}

void AlertDialogHalf::show(const std::string& title, const std::string& message, const std::string& closeLabel,
                           const std::string& otherLabels) {
    // One dialog at a time, as on a device: a new one replaces an unanswered one.
    close();

    const LayoutsManager& layouts = LayoutsManager::getInstance();
    // Without an initialised layout the dialog is unscaled on a 960 by 640 screen.
    const double scale = layouts.isInitLayout() ? layouts.getLayout().getScale() : 1.0;
    const double screenW = layouts.isInitLayout() ? layouts.getLayout().getWight() : 960;
    const double screenH = layouts.isInitLayout() ? layouts.getLayout().getHeight() : 640;

    mDialog = std::make_shared<rt::Sprite>();
    mDialog->setName(DIALOG_NAME);
    mDialog->setScaleX(scale);
    mDialog->setScaleY(scale);
    // The lobby below stays visible but takes no touch while the dialog is up.
    auto shade = std::make_shared<rt::Quad>(screenW, screenH, 0x000000);
    shade->setName("shade");
    shade->setAlpha(0.55);
    mDialog->addChild(shade);

    auto panel = std::make_shared<rt::Sprite>();
    panel->setName("panel");
    // Index 0 is the close button. Empty labels go before numbering: "Cancel" with "Yes,,No"
    // reports 0 for Cancel, 1 for Yes and 2 for No.
    std::vector<std::string> labels{closeLabel.empty() ? std::string("OK") : closeLabel};
    for (auto& l : splitLabels(otherLabels))
        if (!l.empty()) labels.push_back(l);

    double y = kPadding;
    auto titleField = WindowParts::text("title", kWidth - 2 * kPadding, title.find('\n') != std::string::npos ? 96 : 56,
                                        title.empty() ? std::string(" ") : title, true, 34);
    titleField->setPosition(kPadding, y);
    y += titleField->height() + 10;
    std::shared_ptr<rt::TextField> messageField;
    if (!message.empty()) {
        messageField = WindowParts::text("message", kWidth - 2 * kPadding, 92, message, false, 26);
        messageField->setPosition(kPadding, y);
        y += messageField->height() + 14;
    }
    mButtons.clear();
    double buttonsH = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        // The close button in blue, the others in green, stacked as a phone's dialog lists them.
        std::shared_ptr<DefaultTextButton> b =
            i == 0 ? std::shared_ptr<DefaultTextButton>(std::make_shared<BlueButton>(labels[i]))
                   : std::shared_ptr<DefaultTextButton>(std::make_shared<GreenButton>(labels[i], 30));
        b->setName("button" + std::to_string(i));
        mButtons.push_back(b);
        buttonsH = std::max(buttonsH, b->height());
    }
    // The further buttons first, the close button last.
    std::vector<size_t> order;
    // Only the placing changes: three buttons are laid out as 1, 2, 0 and keep their indexes for
    // the report.
    for (size_t i = 1; i < mButtons.size(); ++i) order.push_back(i);
    order.push_back(0);
    for (size_t i : order) {
        auto& b = mButtons[i];
        b->setPosition((kWidth - b->width()) / 2, y);
        y += b->height() + kButtonGap;
    }
    // Swaps the gap after the last button for the bottom padding. With a title 56 high, a message
    // 92 high and one button of height h, the panel is 228 + h high.
    const double height = y - kButtonGap + kPadding;

    // Made last because it needs the final height, but added first so that it lies behind the
    // texts and buttons.
    auto background = WindowParts::image(Assets::getInstance().getWindowSmallBgDark(), "background");
    background->setWidth(kWidth);
    background->setHeight(height);
    panel->addChild(background);
    panel->addChild(titleField);
    if (messageField) panel->addChild(messageField);
    for (auto& b : mButtons) panel->addChild(b);
    // A panel taller than the screen starts at the top edge instead of above it, which keeps the
    // title in view.
    panel->setPosition((screenW - kWidth) / 2, std::max(0.0, (screenH - height) / 2));
    mDialog->addChild(panel);
    mLayer.addChild(mDialog);

    for (size_t i = 0; i < mButtons.size(); ++i)
        mTaps.push_back(rt::listen(*mButtons[i], rt::DisplayEvents::TRIGGERED, [this, i](rt::Event& e) {
            e.stopPropagation();
            onTap(i);
        }));
}

void AlertDialogHalf::onTap(size_t index) {
    // Closed after the tap's own dispatch; the answer comes on a later turn, as a device's does.
    mLoop.post(mLife.bind([this, index] {
        close();
        report("CLICK", std::to_string(index));
    }));
}

void AlertDialogHalf::close() {
    // Subscriptions go before the buttons they listen to. With no dialog shown the rest is
    // skipped, so calling this twice does no harm.
    mTaps.clear();
    mButtons.clear();
    if (!mDialog) return;
    if (auto* parent = mDialog->parent()) parent->removeChild(mDialog.get());
    mDialog.reset();
}

}  // namespace app
