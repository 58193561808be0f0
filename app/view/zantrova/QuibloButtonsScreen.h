#pragma once
#include <memory>
#include <string>

#include "runtime/clip/Clip.h"
#include "runtime/core/Lifetime.h"

namespace app {

// The slot host's button screen: one clip per panel button (they are never shown; the lobby's
// button column shows the buttons), the logo button with its logo, and, added later, the
// hosted machine at the bottom and the frame drawn around it. Its mask is the host's child
// that clips it.
class QuibloButtonsScreen : public rt::Clip {
public:
    QuibloButtonsScreen(std::shared_ptr<const rt::ArtSymbol> symbol, std::string name = "buttonsScreen",
                        rt::SoundMixer* mixer = nullptr);

    rt::ClipNode* gameMask() const;
    void setGameMask(rt::ClipNode* mask);
    // The logo of the logo button, or null.
    rt::Clip* logo() const;

private:
    rt::Weak<rt::ClipNode> mMask;
};

}  // namespace app
