/*
 * Builds the button screen clip and gives access to its mask and logo. The mask is held weakly and
 * the logo is looked up by name on each call, so a missing child gives null.
 */
#include "app/view/zantrova/QuibloButtonsScreen.h"

#include "runtime/clip/ClipText.h"

namespace app {

QuibloButtonsScreen::QuibloButtonsScreen(std::shared_ptr<const rt::ArtSymbol> symbol, std::string name,
                                         rt::SoundMixer* mixer)
    : rt::Clip(std::move(symbol), std::move(name), mixer) {
    // The logo button's frame action: on its first frame the logo's text is white.
    if (rt::Clip* button = childClip("fullscreenButton")) {
        std::weak_ptr<bool> life = button->lifeToken();
        // The script captures the button as a raw pointer, so it tests the life token before using
        // it.
        button->addFrameScript(1, [button, life] {
            if (life.expired()) return;
            if (rt::Clip* l = button->childClip("logo")) {
                if (rt::ClipText* t = l->childText("label")) t->setTextColor(0xFFFFFF);
            }
        });
    }
}

rt::ClipNode* QuibloButtonsScreen::gameMask() const { return mMask.get(); }

void QuibloButtonsScreen::setGameMask(rt::ClipNode* mask) { mMask = mask; }

rt::Clip* QuibloButtonsScreen::logo() const {
    rt::Clip* button = childClip("fullscreenButton");
    return button ? button->childClip("logo") : nullptr;
}

}  // namespace app
