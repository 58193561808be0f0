/*
 * Serves the tournament panel by picking the tournament of a slot, turning rating replies into
 * players and formatting the panel's texts. Data comes from the game controller and navigation
 * goes to the view; either may be null, and the calls that need it then return an empty result or
 * do nothing. The only state that changes is the player's index, which getMyRating sets from the
 * reply it is given, so it must run before the index is read.
 */
#include "app/controller/TournamentPanelController.h"

#include <algorithm>
#include <limits>

#include "app/controller/GameController.h"
#include "app/controller/IDataChangedView.h"
#include "app/controller/SlotsPanelController.h"
#include "app/domain/FlashTournaments.h"
#include "app/domain/ResponseValues.h"
#include "app/localisation/LanguageManager.h"

namespace app {

namespace {

// Pads but never cuts: 5 gives "05" and 123 gives "123". The value must not be negative, which
// timeToString ensures by raising its input to 0.
std::string twoDigits(int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

TournamentPanelController::TournamentPanelController(IDataChangedView* view, GameController* gameController)
    : mDataChange(view), mGameController(gameController) {}

std::string TournamentPanelController::timeToString(int32_t seconds) {
    const int64_t s = std::max<int64_t>(0, seconds);
    // For 93784 seconds: 93784 / 3600 = 26 hours, 1563 minutes % 60 = 3, and 93784 % 60 = 4, so
    // "26:03:04". Hours are not reduced by 24.
    return twoDigits(s / 3600) + ":" + twoDigits(s / 60 % 60) + ":" + twoDigits(s % 60);
}

std::string TournamentPanelController::getUserRatingText(const UserInRating* user) {
    if (!user) return "";
    const auto texts = LanguageManager::getInstance().getTexts();
    const std::string& money = user->getMoney();
    const auto points = ResponseValues::readWholeNumber(rt::Value(money));
    // Points that cannot be read as a whole number count as 0, and larger ones are held to the
    // int32_t range before the cast below, which would otherwise change their value.
    const int64_t clamped = std::clamp<int64_t>(points.value_or(0), std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max());
    std::string unit, place;
    if (texts) {
        // The length of the text decides, not its value: "1500" takes the short unit, "999" the
        // word chosen for that amount. Without language texts the unit and the place word stay
        // empty.
        unit = money.size() > 3 ? texts->getTournamentPanelPtText() : texts->getTournamentPanelPointsText(money);
        place = texts->getTournamentPanelPlaceText(false);
    }
    return Tournament::convertIntToString(static_cast<int32_t>(clamped)) + " " + unit + "\n" +
           std::to_string(user->getRank()) + place;
}

std::shared_ptr<Tournament> TournamentPanelController::findTournament(const Tournaments& tournaments, int32_t slot) {
    std::shared_ptr<Tournament> candidate;
    if (slot < 0) return candidate;
    for (const auto& t : tournaments) {
        if (!t) continue;
        const auto& slots = t->getSlots();
        // The tournament's own slot ids use another numbering, so each is converted before it is
        // compared with the slot asked for.
        const bool lists = std::any_of(slots.begin(), slots.end(), [slot](int32_t id) {
            return SlotsPanelController::convertSlotIdToZantrogaSlotId(std::to_string(id)) == slot;
        });
        if (!lists) continue;
        // Each later match replaces the candidate until a running one ends the search. With a
        // finished, a running and a coming tournament in this order, the running one is returned;
        // without it, the coming one.
        candidate = t;
        if (t->getTimeToStart() == 0 && t->getTimeToFinish() > 0) break;
    }
    return candidate;
}

std::shared_ptr<Tournament> TournamentPanelController::getTournament(int32_t slot) const {
    if (!mGameController || !mGameController->getFlashTournaments()) return nullptr;
    return findTournament(mGameController->getFlashTournaments()->getTournaments(), slot);
}

bool TournamentPanelController::hasTournaments() const {
    return mGameController && mGameController->getFlashTournaments() != nullptr;
}

const Tournament* TournamentPanelController::getTournamentById(const std::string& id) const {
    return mGameController ? mGameController->getTournamentById(id) : nullptr;
}

// Without a game controller the callback is never called.
void TournamentPanelController::getTournamentInfo(bool top, bool users, const std::string& tournamentId,
                                                  ReplyCallback callback) {
    if (!mGameController) return;
    mGameController->getTournamentData(std::move(callback), false, top, users, tournamentId);
}

std::vector<UserInRating> TournamentPanelController::ratingList(const rt::Value& reply, const char* list) {
    std::vector<UserInRating> out;
    const rt::Value& entries = reply.get("tournament_flash").get("rating").get(list);
    if (!entries.isList()) return out;
    for (size_t i = 0; i < entries.size(); ++i) {
        const rt::Value& entry = entries.at(i);
        // Null entries are left out, so a position in the result can be lower than in the reply.
        if (entry.isNull()) continue;
        out.emplace_back(entry);
    }
    return out;
}

std::vector<UserInRating> TournamentPanelController::getMyRating(const rt::Value& reply) {
    // Cleared first, so that a reply without the player does not leave the index of an earlier
    // one.
    mMyIndex = -1;
    std::vector<UserInRating> users = ratingList(reply, "users");
    const std::string me = getMyId();
    if (me.empty()) return users;
    // Counts from 1 in the filtered list: for null, another player, then this one, the index is 2.
    // If the id occurs twice, the last occurrence counts.
    for (size_t i = 0; i < users.size(); ++i)
        if (users[i].getUserId() == me) mMyIndex = static_cast<int32_t>(i + 1);
    return users;
}

std::vector<UserInRating> TournamentPanelController::getTopRating(const rt::Value& reply) const {
    return ratingList(reply, "top");
}

// Empty when there is no game controller, no login record or no user id in it; getMyRating then
// skips the search instead of matching empty ids.
std::string TournamentPanelController::getMyId() const {
    if (!mGameController) return "";
    const auto& auth = mGameController->getUserAuth();
    return auth && auth->userId ? *auth->userId : "";
}

std::string TournamentPanelController::getUserId() const { return mGameController ? mGameController->getUserId() : ""; }

void TournamentPanelController::onTournamentButtonClick() {
    if (!mDataChange) return;
    mDataChange->goToMainMenu();
    mDataChange->goToFirstTournamentMenuPage();
}

void TournamentPanelController::goToSlot(int32_t slot) {
    if (mDataChange) mDataChange->goToSlot(slot);
}

void TournamentPanelController::setTournamentStartNotification(const std::string& id) {
    if (mGameController) mGameController->setTournamentNotification(id);
}

}  // namespace app
