/*
 * Provides the shared frame of the tournament panel's pages: visibility, background and the link
 * to a tournament. The recorded tournament supplies only an id here, and the controller is asked
 * for the current record at each call. Callers must therefore expect null, even after a tournament
 * was set.
 */
#include "app/view/tournament/BaseTournamentPage.h"

#include "app/Assets.h"
#include "app/controller/TournamentPanelController.h"
#include "runtime/display/Scale3Image.h"

namespace app {

BaseTournamentPage::BaseTournamentPage(TournamentPanelController& controller) : mController(controller) {
    setVisible(false);
    // Without the texture the page simply has no background.
    if (const rt::TexturePtr bg = Assets::getInstance().getTournamentPanelBgTexture()) {
        // Sliced as the art is cut: its left edge keeps its size, the next unit stretches.
        auto image = std::make_shared<rt::Scale3Image>(bg, 1, 1);
        image->setName("background");
        image->setWidth(WIDTH);
        image->setHeight(HEIGHT);
        image->setTouchable(false);
        addChild(image);
    }
}

// The refresh flag has no effect at this level; an override can act on it.
void BaseTournamentPage::setActive(bool active, bool) {
    mIsActive = active;
    setVisible(active);
}

void BaseTournamentPage::setTournament(std::shared_ptr<Tournament> tournament) { mTournament = std::move(tournament); }

const Tournament* BaseTournamentPage::getTournament() const {
    return mTournament ? mController.getTournamentById(mTournament->getId()) : nullptr;
}

}  // namespace app
