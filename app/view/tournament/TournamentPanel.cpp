/*
 * Keeps the tournament side panel in step with the selected slot. The constructor builds the pages
 * and stacks them all in one container; afterwards only their active state changes. Slot changes,
 * visibility changes and the timer all lead to select(), which looks up the slot's tournament,
 * hands it to every page and activates one start page or none. changePage() then turns between
 * pages without touching the tournament.
 */
#include "app/view/tournament/TournamentPanel.h"

#include "app/view/elements/AvatarLoader.h"
#include "app/view/layouts/LayoutsManager.h"
#include "app/view/tournament/ComingSoonTournamentPage.h"
#include "app/view/tournament/CurrentTournamentPage.h"
#include "app/view/tournament/LeadersPage.h"
#include "app/view/tournament/MyRatingPage.h"
#include "app/view/tournament/PrizePage.h"
#include "app/view/tournament/SelectPage.h"
#include "app/view/tournament/SlotsPage.h"

namespace app {

TournamentPanel::TournamentPanel(rt::DisplayObjectContainer& container, IDataChangedView* view,
                                 GameController* gameController, SlotImagesManager* slotImagesManager,
                                 const rt::Clock& clock)
    : mContainer(container), mController(view, gameController) {
    // Both calls are static and act on state the pages share, so whatever an earlier panel left
    // there is dropped before new pages are built.
    CurrentTournamentPage::clearCacheData();
    CurrentTournamentPage::resetRefreshTime();
    mPages[NO_TOURNAMENT] = std::make_shared<ComingSoonTournamentPage>(mController, true);
    mPages[WAITING] = std::make_shared<ComingSoonTournamentPage>(mController, false);
    mPages[MY_RATING] = std::make_shared<MyRatingPage>(*this, mController, clock);
    mPages[SELECT] = std::make_shared<SelectPage>(*this, mController, clock);
    mPages[PRIZES] = std::make_shared<PrizePage>(*this, mController, clock);
    mPages[LEADERS] = std::make_shared<LeadersPage>(*this, mController, clock);
    mPages[SLOTS] = std::make_shared<SlotsPage>(*this, mController, clock, slotImagesManager);
    LayoutsManager& layouts = LayoutsManager::getInstance();
    // Until the layout is initialised, the top is 0 and the height is the page's own, which makes
    // the offset below 0.
    const double top = layouts.isInitLayout() ? layouts.getLayout().getTopPanelHeight() : 0;
    const double height = layouts.isInitLayout() ? layouts.getLayout().getHeight() : BaseTournamentPage::HEIGHT;
    for (size_t i = 0; i < mPages.size(); ++i) {
        auto& page = mPages[i];
        page->setName("tournamentPage" + std::to_string(i));
        // Centres the page in the space under the top panel: with a top of 60 and 100 units to
        // spare, y is 60 + 50 = 110.
        page->setPosition(0, top + (height - top - BaseTournamentPage::HEIGHT) / 2);
        mContainer.addChild(page);
    }
}

// The container is only referenced and may outlive the panel, so the pages have to be taken off it
// here.
TournamentPanel::~TournamentPanel() {
    for (auto& page : mPages)
        if (page) page->removeFromParent(true);
}

BaseTournamentPage* TournamentPanel::getPage(int page) const {
    return page >= 0 && page < PAGE_COUNT ? mPages[static_cast<size_t>(page)].get() : nullptr;
}

int TournamentPanel::getActivePage() const {
    for (int i = 0; i < PAGE_COUNT; ++i)
        if (mPages[static_cast<size_t>(i)]->isActive()) return i;
    return -1;
}

void TournamentPanel::deactivateAll() {
    for (auto& page : mPages) page->setActive(false, false);
}

// Pages are switched off before the new tournament is looked up, so at most one is active when
// this ends.
void TournamentPanel::select(int32_t slot) {
    mZantrovaSlotId = slot;
    CurrentTournamentPage::clearCacheData();
    deactivateAll();
    // A hidden panel only remembers the slot; setVisible(true) runs the selection again for it.
    if (!mCurrentVisible) return;
    mCurrentTournament = mController.getTournament(slot);
    for (auto& page : mPages) page->setTournament(mCurrentTournament);
    if (!mCurrentTournament || !mCurrentTournament->isValid()) {
        // If the controller has no tournaments at all, no page is shown.
        if (mController.hasTournaments()) mPages[NO_TOURNAMENT]->setActive(true, true);
    } else if (mCurrentTournament->getTimeToStart() > 0) {
        mPages[WAITING]->setActive(true, true);
    } else {
        mPages[MY_RATING]->setActive(true, true);
    }
}

void TournamentPanel::setCurrentSlotId(int32_t slot) { select(slot); }

void TournamentPanel::setVisible(bool visible) {
    // A repeated call must not reselect, as that would throw the player back from the page they
    // had turned to.
    if (visible == mCurrentVisible) return;
    mCurrentVisible = visible;
    // select() reads mCurrentVisible, so the flag is set first: hiding then only deactivates the
    // pages, showing looks the tournament up.
    select(mZantrovaSlotId);
    if (visible) return;
    for (auto& page : mPages) page->clearData();
    AvatarLoader::clearCash();
    CurrentTournamentPage::clearCacheData();
}

void TournamentPanel::onTimer(rt::Event& event) {
    const std::shared_ptr<Tournament> found = mController.getTournament(mZantrovaSlotId);
    // Compared by pointer: another object counts as another record, even with equal contents.
    const bool otherRecord = mCurrentVisible && mZantrovaSlotId >= 0 && found != mCurrentTournament;
    const bool over = mCurrentTournament &&
                      (!mCurrentTournament->isValid() ||
                       (mCurrentTournament->getTimeToFinish() == 0 && mCurrentTournament->getTimeToStart() == 0));
    // The waiting page has counted down to the start: the tournament runs now.
    const bool started = mCurrentVisible && mCurrentTournament && mPages[WAITING]->isActive() &&
                         mCurrentTournament->getTimeToStart() == 0 && mCurrentTournament->getTimeToFinish() > 0;
    // Reselecting comes before the pages' own tick, so they already work with the new tournament.
    if (otherRecord || over || started) select(mZantrovaSlotId);
    for (auto& page : mPages) page->onTimer(event);
}

void TournamentPanel::changePage(int page) {
    if (page < 0 || page >= PAGE_COUNT) return;
    deactivateAll();
    mPages[static_cast<size_t>(page)]->setActive(true, true);
}

bool TournamentPanel::isCurrentTournamentStarted() const {
    return mCurrentTournament && mCurrentTournament->isValid() && mCurrentTournament->getTimeToFinish() > 0;
}

}  // namespace app
