#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/IOnTimeChangeObject.h"
#include "app/controller/TournamentPanelController.h"
#include "app/domain/Tournament.h"
#include "runtime/display/DisplayObjectContainer.h"

namespace rt {
class Clock;
}

namespace app {

class BaseTournamentPage;
class GameController;
class IDataChangedView;
class SlotImagesManager;

// The side panel beside a running machine that tells the player about the tournament of that
// slot: seven pages, at most one shown. A selection (the slot, the visibility or the slot's
// tournament changed) shows the waiting page without or with date, or the rating page; the
// pages turn to one another from there.
class TournamentPanel : public IOnTimeChangeObject {
public:
    static constexpr int PAGE_COUNT = 7;
    enum Page { NO_TOURNAMENT = 0, WAITING = 1, MY_RATING = 2, SELECT = 3, PRIZES = 4, LEADERS = 5, SLOTS = 6 };

    TournamentPanel(rt::DisplayObjectContainer& container, IDataChangedView* view, GameController* gameController,
                    SlotImagesManager* slotImagesManager, const rt::Clock& clock);
    ~TournamentPanel() override;
    TournamentPanel(const TournamentPanel&) = delete;
    TournamentPanel& operator=(const TournamentPanel&) = delete;

    void setVisible(bool visible);
    bool getVisible() const { return mCurrentVisible; }
    void setCurrentSlotId(int32_t slot);
    int32_t getCurrentSlotId() const { return mZantrovaSlotId; }
    void onTimer(rt::Event& event) override;
    std::string getId() const override { return "TournamentPanel"; }
    // Turns to a page from 0 to 6; other numbers are ignored.
    void changePage(int page);
    // A tournament is selected, valid and not over (also while it has not started).
    bool isCurrentTournamentStarted() const;

    BaseTournamentPage* getPage(int page) const;
    // The active page, -1 for none.
    int getActivePage() const;
    const std::shared_ptr<Tournament>& getCurrentTournament() const { return mCurrentTournament; }
    TournamentPanelController& getController() { return mController; }

private:
    void select(int32_t slot);
    void deactivateAll();

    rt::DisplayObjectContainer& mContainer;
    TournamentPanelController mController;
    std::array<std::shared_ptr<BaseTournamentPage>, PAGE_COUNT> mPages;
    bool mCurrentVisible = false;
    int32_t mZantrovaSlotId = 0;
    std::shared_ptr<Tournament> mCurrentTournament;
};

}  // namespace app
