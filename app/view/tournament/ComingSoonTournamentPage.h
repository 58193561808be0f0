#pragma once
#include <memory>
#include <string>

#include "app/view/tournament/BaseTournamentPage.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/display/TextField.h"

namespace app {

class TournamentNotifyButton;
class TournamentsButton;

// The panel's waiting pages: a tournament with the running slot will start soon, with the way to
// the lobby's current tournaments. The page with date (page 1) also counts down to the start
// and offers a reminder of it, hidden once the player's reminders hold the tournament.
class ComingSoonTournamentPage : public BaseTournamentPage {
public:
    ComingSoonTournamentPage(TournamentPanelController& controller, bool isNotDateTournament);

    void setTournament(std::shared_ptr<Tournament> tournament) override;
    void onTimer(rt::Event& event) override;

    bool isNotDateTournament() const { return mIsNotDateTournament; }
    TournamentsButton* getTournamentsButton() const { return mTournamentsButton.get(); }
    TournamentNotifyButton* getNotifyButton() const { return mNotifyButton.get(); }
    const rt::TextField* getTimeText() const { return mBonusTimeText.get(); }

private:
    void onTap(rt::Event& event);

    bool mIsNotDateTournament;
    std::shared_ptr<TournamentsButton> mTournamentsButton;
    std::shared_ptr<TournamentNotifyButton> mNotifyButton;
    std::shared_ptr<rt::TextField> mBonusTimeText;
    rt::Subscription mTapListener;
};

}  // namespace app
