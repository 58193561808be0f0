#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/domain/Tournament.h"
#include "app/domain/UserInRating.h"
#include "runtime/value/Value.h"

namespace app {

class GameController;
class IDataChangedView;

// The tournament panel's one link to the lobby: it finds the tournament of the running slot,
// asks for ratings, turns rating replies into players, formats countdowns and rating lines,
// stores start reminders and sends the player to the tournament list or to another slot.
class TournamentPanelController {
public:
    using ReplyCallback = std::function<void(const rt::Value& reply)>;
    using Tournaments = std::vector<std::shared_ptr<Tournament>>;

    // Either may be none (tests, or before the lobby exists).
    TournamentPanelController(IDataChangedView* view, GameController* gameController);

    // Whole hours (days included), minutes and seconds, each with two digits at least:
    // "26:03:04"; "00:00:00" for 0 or less.
    static std::string timeToString(int32_t seconds);
    // Points and unit word, a line break, the place and the place word: "1.5K pt.\n2place".
    static std::string getUserRatingText(const UserInRating* user);
    static std::string getUserRatingText(const UserInRating& user) { return getUserRatingText(&user); }

    // The first running tournament in list order that lists the slot, else the last one that
    // lists it; none when no tournament does.
    static std::shared_ptr<Tournament> findTournament(const Tournaments& tournaments, int32_t slot);
    std::shared_ptr<Tournament> getTournament(int32_t slot) const;
    bool hasTournaments() const;
    const Tournament* getTournamentById(const std::string& id) const;

    // Asks for a tournament's rating; the callback takes the next tournament reply that comes.
    void getTournamentInfo(bool top, bool users, const std::string& tournamentId, ReplyCallback callback);
    // The "users" list of a reply (sets the player's index in it) and its "top" list.
    std::vector<UserInRating> getMyRating(const rt::Value& reply);
    std::vector<UserInRating> getTopRating(const rt::Value& reply) const;
    // The player's position in the last "users" list, from 1; -1 when not in it.
    int32_t getMyIndexInRating() const { return mMyIndex; }
    std::string getMyId() const;
    std::string getUserId() const;

    void onTournamentButtonClick();
    void goToSlot(int32_t slot);
    void setTournamentStartNotification(const std::string& id);

private:
    static std::vector<UserInRating> ratingList(const rt::Value& reply, const char* list);

    IDataChangedView* mDataChange;
    GameController* mGameController;
    int32_t mMyIndex = -1;
};

}  // namespace app
