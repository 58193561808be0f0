#pragma once
#include <memory>
#include <string>

#include "app/IOnTimeChangeObject.h"
#include "app/domain/Tournament.h"
#include "app/slots/etc/IdCounter.h"
#include "runtime/display/Sprite.h"

namespace app {

class TournamentPanelController;

// A page of the tournament panel: hidden until activated, on a background stretched to the
// page's size. It records the tournament it was given and reads its live record by id, so that
// it sees every refresh of times, counts and prizes. The panel forwards its tick.
class BaseTournamentPage : public rt::Sprite, public IOnTimeChangeObject {
public:
    static constexpr double WIDTH = 175;
    static constexpr double HEIGHT = 540;
    static constexpr double INNER_WIDTH = 165;  // the rows and frames inside the border
    static constexpr double INNER_X = 5;

    explicit BaseTournamentPage(TournamentPanelController& controller);
    const char* kind() const override { return "Sprite"; }

    // Shows the page exactly when active; refresh is true on every activation.
    virtual void setActive(bool active, bool refresh);
    bool isActive() const { return mIsActive; }
    void onTimer(rt::Event&) override {}
    std::string getId() const override { return "BaseTournamentPage" + mIdCounter.getId(); }
    virtual void setTournament(std::shared_ptr<Tournament> tournament);
    // Releases what the page shows of the server's data.
    virtual void clearData() {}

    // The live record of the recorded tournament; none when none is recorded or it left the list.
    const Tournament* getTournament() const;
    const std::shared_ptr<Tournament>& getRecordedTournament() const { return mTournament; }

protected:
    TournamentPanelController& mController;
    bool mIsActive = false;
    std::shared_ptr<Tournament> mTournament;
    IdCounter mIdCounter;
};

}  // namespace app
