/*
 * Builds the avatar choice window as the titled base window with only a localised title of its
 * own; the view and controller arguments are not kept.
 */
#include "app/view/windows/FeatureWindows.h"

#include "app/localisation/ILanguageTexts.h"
#include "app/view/windows/WindowParts.h"

namespace app {

namespace {
const ILanguageTexts& texts() { return WindowParts::texts(); }
}  // namespace

AvatarChoiceWindow::AvatarChoiceWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close,
                                       rt::EventLoop* loop, IDataChangedView&, GameController&)
    : TitledWindow(std::move(layer), std::move(close), loop, texts().getAvatarsChoiceText()) {}

}  // namespace app
