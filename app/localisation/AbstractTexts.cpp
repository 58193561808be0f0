/*
 * Answers the game's requests for display text from strings and lists that a language set has
 * filled in beforehand. Calls that read a list by position go through entry, so a list that is too
 * short gives a blank text, while purchase results and rules-page lines return no value instead.
 * Placeholders for the market, the developer or a count are filled in a copy at each call, which
 * leaves the stored templates reusable. The rating prompt first turns a system version into one of
 * two variants, and the menu tips interleave two lists by a running counter.
 */
#include "app/localisation/AbstractTexts.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

#include "app/localisation/Placeholders.h"
#include "app/view/windows/kinds/GameCoinsInfoWindowType.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"

namespace app {

namespace {

// Works byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values, which a plain char can hold for non-ASCII bytes.
std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Division by 5 rounded down, where plain integer division rounds towards zero: -7 gives -((7 + 4)
// / 5) = -2, not -1. tipForCounter uses it to count the multiples of 5 it has to leave out.
int64_t floorDiv5(int64_t n) { return n >= 0 ? n / 5 : -((-n + 4) / 5); }

}  // namespace

// The environment is kept for the object's whole life, because names are asked for when a text is
// requested, not here.
AbstractTexts::AbstractTexts(TextsEnvironment environment) : environment_(std::move(environment)) {}

// The supplier is optional; without one the name is empty and a market placeholder is replaced by
// nothing. It is called afresh each time, so a changed name shows in the next text requested.
std::string AbstractTexts::marketName() const {
    return environment_.appMarketName ? environment_.appMarketName() : std::string();
}

// Follows the same rule as marketName: an unset supplier means an empty name.
std::string AbstractTexts::developerName() const {
    return environment_.developerName ? environment_.developerName() : std::string();
}

// The bounds check lets the getters below use literal positions without knowing how many entries a
// language set supplied.
std::string AbstractTexts::entry(const TextList& list, size_t index) {
    return index < list.size() ? list[index] : std::string();
}

// Strict parser behind version numbers and slot ids. Blanks at either end are dropped first, so "
// 42 " gives 42, but a blank between digits makes the whole text count as 0.
int64_t AbstractTexts::wholeNumber(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // std::from_chars accepts a minus sign but not a plus sign, so the plus has to be removed by
    // hand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // An error code covers text without digits and values beyond 64 bits; stopping before the end
    // covers trailing characters, so "12a" gives 0 and not 12. Callers cannot tell a real 0 from a
    // failure.
    if (ec != std::errc() || ptr != end || text.empty()) return 0;
    return value;
}

// Only the part before the first dot counts: "7.1.2" gives major 7 and variant 1, "6.1.3" gives
// variant 0. An unreadable version parses as 0 and so also takes variant 0.
size_t AbstractTexts::rateVariant(const std::string& version) {
    const auto dot = version.find('.');
    // Without a dot, find returns npos and substr takes the whole string, so "10" is read as 10.
    // Comparing numbers rather than text is what places 10 above 7.
    const auto major = wholeNumber(std::string_view(version).substr(0, dot));
    return major >= 7 ? 1 : 0;
}

// Runs three passes over the name, each able to overwrite the result of the one before, so the
// last pass that matches wins. For "MaxLines" the passes choose "line", then "lines", then "max",
// and the label for "max" is returned. A name without a keyword comes back unchanged, with its
// original case, and an absent name stays absent.
std::optional<std::string> AbstractTexts::replaceButtonName(const std::optional<std::string>& name,
                                                            const std::map<std::string, std::string>& labels) {
    if (!name) return std::nullopt;
    static const char* const kSecond[] = {"lines", "help", "auto", "start", "bet"};
    static const char* const kThird[] = {"max",  "box",   "trolley", "hive", "rope", "cover", "safe",   "left", "right",
                                         "oven", "chest", "card",    "can",  "take", "risk",  "dealer", "path"};
    // Matching is done on this lowered copy of the original name throughout, so a label put in by
    // one pass can never trigger a keyword in a later one.
    const std::string lower = lowerAscii(*name);
    std::string result = *name;
    // A keyword missing from the labels falls back to the keyword itself, so an incomplete map
    // gives a lower-case English word instead of an empty button.
    auto label = [&labels](const char* keyword) {
        const auto it = labels.find(keyword);
        return it != labels.end() ? it->second : std::string(keyword);
    };
    if (lower.find("line") != std::string::npos) result = label("line");
    // Within a pass the order of the array decides, not the position in the name: the first
    // keyword found ends the search. "line" is handled before this loop so that "lines" can
    // replace it.
    for (const char* keyword : kSecond) {
        if (lower.find(keyword) != std::string::npos) {
            result = label(keyword);
            break;
        }
    }
    // Runs even when an earlier pass matched, which gives these keywords the highest priority.
    for (const char* keyword : kThird) {
        if (lower.find(keyword) != std::string::npos) {
            result = label(keyword);
            break;
        }
    }
    return result;
}

// English wording as the default. Only exactly 1 is singular, so 0 gives "credits"; a language
// with other plural rules overrides this and both offer buttons follow.
std::string AbstractTexts::creditsValues(int32_t count) const { return count == 1 ? "credit" : "credits"; }

// Set identity, loading, names and numbers

std::string AbstractTexts::getId() const { return id; }

// Steps outside the range are pulled to the nearest end: -1 reads entry 0 and 7 reads entry 2.
// Clamping before the cast keeps a negative step from becoming a huge index.
std::string AbstractTexts::getLoadText(int32_t step) const {
    return entry(loadTexts, static_cast<size_t>(std::clamp(step, 0, 2)));
}

std::string AbstractTexts::getUserDefaultName() const { return player; }

std::string AbstractTexts::getNumbersSeparator() const { return numberSeparator; }

// Busy, duplicate-session, error and slot-download windows

std::string AbstractTexts::getSynchronisationText(const SynchronizationWindowType* kind) const {
    // No window kind means no text, so callers may pass null.
    if (!kind) return "";
    std::string text = entry(syncTexts, static_cast<size_t>(kind->getId()));
    // Kinds are compared by address, so the market name is filled in only for the shared PURCHASE
    // object itself, not for another object with the same id.
    if (kind == &SynchronizationWindowType::PURCHASE)
        text = replaceFirst(std::move(text), "%purchase_market", marketName());
    return text;
}

std::string AbstractTexts::getDuplicateOpenTitle() const { return duplicateOpenTitle; }
std::string AbstractTexts::getDuplicateOpenText() const { return duplicateOpenText; }
// The flag picks the position, 1 for a server error and 0 for any other; the message getter below
// uses the same rule, so title and message match.
std::string AbstractTexts::getErrorTitleText(bool serverError) const { return entry(errorTitles, serverError ? 1 : 0); }
std::string AbstractTexts::getErrorMessageText(bool serverError) const {
    return entry(errorTexts, serverError ? 1 : 0);
}
std::string AbstractTexts::getLoadingSlotProcessText() const { return entry(loadSlotWindow, 0); }
// The positions in this list do not follow the order of the getters: play is 2 and error is 1.
std::string AbstractTexts::getLoadingSlotPlayText() const { return entry(loadSlotWindow, 2); }
std::string AbstractTexts::getLoadingSlotErrorText() const { return entry(loadSlotWindow, 1); }
std::string AbstractTexts::getLoadingSlotRepeatText() const { return entry(loadSlotWindow, 3); }

// Info windows, coins-limit windows and purchase results

std::string AbstractTexts::getAuthTitle(const InfoWindowType* kind) const {
    // The title and the text are looked up with the same id in two separate lists, so both lists
    // must keep the same order of kinds.
    return kind ? entry(infoWindowTitles, static_cast<size_t>(kind->getId())) : std::string();
}

std::string AbstractTexts::getAuthText(const InfoWindowType* kind) const {
    return kind ? entry(infoWindowTexts, static_cast<size_t>(kind->getId())) : std::string();
}

// Takes a reference, so unlike the window kinds above there is no null case; a type id past the
// end of the list still gives an empty string.
std::string AbstractTexts::getInfoTitleText(const GameCoinsInfoWindowType& kind) const {
    return entry(infoTitle, kind.getTypeId());
}

std::string AbstractTexts::getInfoText(const GameCoinsInfoWindowType& kind) const {
    return entry(gameCoinsInfoText, kind.getTypeId());
}

std::string AbstractTexts::getInfoCheckButtonText() const { return infoCheckText; }
std::string AbstractTexts::successLabelText() const { return successText; }

// Returns no value outside the list, which lets the caller tell a missing part from one that is
// present but empty.
std::optional<std::string> AbstractTexts::getSuccessPaymentTexts(int32_t part) const {
    // The sign is tested first so that the cast to an unsigned size only sees values from 0 up.
    if (part < 0 || static_cast<size_t>(part) >= successPaymentTexts.size()) return std::nullopt;
    return successPaymentTexts[static_cast<size_t>(part)];
}

// Same contract as getSuccessPaymentTexts, over the list for offers.
std::optional<std::string> AbstractTexts::getSuccessOfferTexts(int32_t part) const {
    if (part < 0 || static_cast<size_t>(part) >= successOfferTexts.size()) return std::nullopt;
    return successOfferTexts[static_cast<size_t>(part)];
}

std::string AbstractTexts::getPurchaseErrorServerText() const { return purchaseErrorText; }
std::string AbstractTexts::getDefaultErrorPurchaseText() const { return defaultErrorPurchaseText; }

// Button labels

std::string AbstractTexts::getShopButtonLabel() const { return entry(buttonTexts, 0); }
// The button getters read one shared list by fixed position, so inserting an entry in the middle
// would shift the labels of all later buttons.
std::string AbstractTexts::getBonusButtonLabel() const { return entry(buttonTexts, 1); }
std::string AbstractTexts::getLaunchButtonLabel() const { return entry(buttonTexts, 2); }
std::string AbstractTexts::getRetryButtonLabel() const { return entry(buttonTexts, 3); }
std::string AbstractTexts::getOkButtonLabel() const { return entry(buttonTexts, 4); }
std::string AbstractTexts::getExitButtonLabel() const { return entry(buttonTexts, 5); }
std::string AbstractTexts::getCancelButtonLabel() const { return entry(buttonTexts, 6); }
std::string AbstractTexts::getAuthButtonLabel() const { return entry(buttonTexts, 7); }

// Settings

std::string AbstractTexts::getSettingListTexts(uint32_t row) const {
    // Rows above 6 reuse row 6, so row 9 shows the same text as row 6.
    std::string text = entry(settingList, std::min<size_t>(row, 6));
    // Both placeholders are tried on whichever row was picked, so a language set may put them in
    // any row; rows without them pass through unchanged.
    text = replaceFirst(std::move(text), "%market", marketName());
    return replaceFirst(std::move(text), "%developer", developerName());
}

// Shop, video offers and low credit

std::string AbstractTexts::getShopSaleLabel() const { return saleLabel; }
std::string AbstractTexts::getBonusLabel() const { return bonusLabel; }

// The number goes in first, then the word that agrees with it: a label of "+%n %c" with count 5
// becomes "+5 credits". The word comes from the virtual creditsValues, so an override is picked up
// here.
std::string AbstractTexts::getOfferButtonText(int32_t count) const {
    return replaceFirst(replaceFirst(offerLabel, "%n", std::to_string(count)), "%c", creditsValues(count));
}

// Same filling as getOfferButtonText, from a separate template so that the two buttons can be
// worded differently.
std::string AbstractTexts::getMainOfferButtonText(int32_t count) const {
    return replaceFirst(replaceFirst(mainOfferLabel, "%n", std::to_string(count)), "%c", creditsValues(count));
}

std::string AbstractTexts::getSaleTimerText() const { return saleTimerLabel; }
std::string AbstractTexts::getLowCreditTitle() const { return lowCreditTitle; }
std::string AbstractTexts::getLowCreditText() const { return lowCreditText; }
std::string AbstractTexts::getWheelButtonInLowCreditText() const { return lowCreditWheelButton; }
std::string AbstractTexts::getLowCreditBuyButtonText() const { return lowCreditBuyButton; }
std::string AbstractTexts::getNotificationActionLabel() const { return localNotificationActionLabel; }

// Rating prompt

std::string AbstractTexts::getRateText(const std::string& version) const {
    // Text, title and buttons each work out the variant from the version, so callers should pass
    // the same version to all three to get a matching prompt.
    return entry(rateTexts, rateVariant(version));
}
std::string AbstractTexts::getRateTitle(const std::string& version) const {
    return entry(rateTitles, rateVariant(version));
}

// Looks up in two steps, first the variant's list of buttons and then the button in it.
std::string AbstractTexts::getRateButtonText(const std::string& version, uint32_t button) const {
    const size_t variant = rateVariant(version);
    // The outer vector is indexed directly below, so a set with no buttons for this variant has to
    // be caught here; entry only guards the inner list.
    if (variant >= rateButtons.size()) return "";
    return entry(rateButtons[variant], std::min<size_t>(button, 2));
}

// Social-network choice

std::string AbstractTexts::getSocialChoiceTitle() const { return socialChoiceTitle; }
std::string AbstractTexts::getSocialChoiceText() const { return socialChoiceText; }
std::string AbstractTexts::getSocialChoiceAuthorizationText() const { return socialChoiceAuthorizationText; }
std::string AbstractTexts::getSocialChoiceInfo() const { return socialChoiceInfo; }

// Wheel of bonuses

std::string AbstractTexts::getWheelStartButtonLabel(bool paid) const { return entry(wheelTexts, paid ? 9 : 0); }
// The wheel texts share one list. The start label uses its two ends, 0 when free and 9 when paid,
// and the other getters use 1 to 8.
std::string AbstractTexts::getWheelFreeText() const { return entry(wheelTexts, 1); }
std::string AbstractTexts::getWheelPriceText() const { return entry(wheelTexts, 2); }
std::string AbstractTexts::getWheelWinText() const { return entry(wheelTexts, 3); }
std::string AbstractTexts::getWheelTotalWinText() const { return entry(wheelTexts, 4); }
// The count is ignored here, so the same text is returned whatever number of tries is left; a
// language whose wording depends on it can override this.
std::string AbstractTexts::getWheelRestTryCountText(uint32_t) const { return entry(wheelTexts, 5); }
std::string AbstractTexts::getWheelRefreshText() const { return entry(wheelTexts, 6); }
std::string AbstractTexts::getWheelBuyProcessText() const { return entry(wheelTexts, 7); }
std::string AbstractTexts::getWheelDayLimitText() const { return entry(wheelTexts, 8); }
std::string AbstractTexts::getMainWheelButtonText() const { return wheelBtnLabel; }

// Friends bonus and friend invites

std::string AbstractTexts::getMainFriendBonusButtonText() const { return friendBonusBtnLabel; }
std::string AbstractTexts::getInviteButtonText() const { return entry(inviteTexts, 0); }
std::string AbstractTexts::getFriendBonusButtonText() const { return entry(inviteTexts, 1); }
std::string AbstractTexts::getInviteLimitText() const { return entry(inviteTexts, 2); }
std::string AbstractTexts::getAddFriendTitle() const { return entry(inviteTexts, 3); }
std::string AbstractTexts::getFriendsBonusTimeLabel() const { return entry(inviteTexts, 4); }
std::string AbstractTexts::getFriendsInviteLabel() const { return entry(inviteTexts, 5); }
std::string AbstractTexts::getInviteWindowTitle() const { return entry(inviteTexts, 6); }
std::string AbstractTexts::getInviteWindowSelectAllText() const { return entry(inviteTexts, 7); }
std::string AbstractTexts::getInviteWindowInviteButtonLabel() const { return entry(inviteTexts, 8); }
std::string AbstractTexts::getInviteSearchDefaultText() const { return entry(inviteTexts, 9); }
// A fixed number rather than a field, so a language set that needs another size for its search
// hint must override the method.
int32_t AbstractTexts::getInviteSearchDefaultTextSize() const { return 23; }
std::string AbstractTexts::getInviteText() const { return inviteTextMessage; }
std::string AbstractTexts::getInviteWindowNotFriend() const { return entry(inviteTexts, 10); }

// Tournaments

std::string AbstractTexts::getMainTournamentHistoryButtonText() const { return tournamentHistoryBtnLabel; }
std::string AbstractTexts::getMainTournamentRulesButtonText() const { return tournamentRulesBtnLabel; }

// Pages count from 0. A page past the end has an empty title, while getTournamentRulesPageTexts
// returns no value for it.
std::string AbstractTexts::getTournamentRulesPageTitle(uint32_t page) const {
    return page < tournamentRulesTexts.size() ? tournamentRulesTexts[page].title : std::string();
}

// No value marks the end of the rules; a page that exists but has no lines returns an empty vector
// instead.
std::optional<std::vector<std::string>> AbstractTexts::getTournamentRulesPageTexts(uint32_t page) const {
    if (page >= tournamentRulesTexts.size()) return std::nullopt;
    return tournamentRulesTexts[page].lines;
}

// The plural starts at 2, so both 0 and 1 give "slot". The words are fixed here and not read from
// a field, so another language has to override the method.
std::string AbstractTexts::getSlotParadigm(uint32_t count) const { return count > 1 ? "slots" : "slot"; }

std::string AbstractTexts::getTournamentHistoryWindowMyWin() const { return entry(tournamentHistoryWindows, 0); }
std::string AbstractTexts::getTournamentHistoryWindowAllWin() const { return entry(tournamentHistoryWindows, 1); }
std::string AbstractTexts::getTournamentHistoryWindowPrize() const { return entry(tournamentHistoryWindows, 2); }
std::string AbstractTexts::getTournamentHistoryWindowPlace() const { return entry(tournamentHistoryWindows, 3); }
std::string AbstractTexts::getTournamentHistoryWindowDate() const { return entry(tournamentHistoryWindows, 4); }
std::string AbstractTexts::getTournamentHistoryWindowPlayer() const { return entry(tournamentHistoryWindows, 5); }
std::string AbstractTexts::getTournamentHistoryWindowWin() const { return entry(tournamentHistoryWindows, 6); }
std::string AbstractTexts::getTournamentHistoryEmptyText() const { return entry(tournamentHistoryWindows, 7); }

std::string AbstractTexts::getTournamentFinishWindowTitle() const { return entry(tournamentFinishWindows, 0); }
std::string AbstractTexts::getTournamentFinishWindowTournamentButtonLabel() const {
    return entry(tournamentFinishWindows, 1);
}
std::string AbstractTexts::getTournamentFinishWindowWinTextStart() const { return entry(tournamentFinishWindows, 2); }
// The winning sentence is stored as a start and a finish, at positions 2 and 3.
std::string AbstractTexts::getTournamentFinishWindowWinTextFinish() const { return entry(tournamentFinishWindows, 3); }
std::string AbstractTexts::getTournamentFinishWindowWinLabel() const { return entry(tournamentFinishWindows, 4); }
std::string AbstractTexts::getTournamentFinishWindowMotivationText() const { return entry(tournamentFinishWindows, 5); }
std::string AbstractTexts::getTournamentFinishWindowCloseText() const { return entry(tournamentFinishWindows, 6); }

std::string AbstractTexts::getTournamentPanelWaitText() const { return entry(tournamentPanel, 0); }
std::string AbstractTexts::getTournamentPanelRememberLabel() const { return entry(tournamentPanel, 1); }
std::string AbstractTexts::getTournamentPanelGoToTournamentsLabel() const { return entry(tournamentPanel, 2); }
std::string AbstractTexts::getTournamentPanelPrizeText() const { return entry(tournamentPanel, 3); }
std::string AbstractTexts::getTournamentPanelMoreText() const { return entry(tournamentPanel, 4); }
std::string AbstractTexts::getTournamentPanelBackText() const { return entry(tournamentPanel, 5); }
std::string AbstractTexts::getTournamentPanelAllPrizeLabel() const { return entry(tournamentPanel, 6); }
std::string AbstractTexts::getTournamentPanelLeadersLabel() const { return entry(tournamentPanel, 7); }
std::string AbstractTexts::getTournamentPanelAllSlotChangeLabel() const { return entry(tournamentPanel, 8); }
// Two stored forms of the same word, 9 with a capital and 10 without, avoid changing case in code,
// which would not work byte by byte for every alphabet.
std::string AbstractTexts::getTournamentPanelPlaceText(bool capitalised) const {
    return entry(tournamentPanel, capitalised ? 9 : 10);
}
std::string AbstractTexts::getTournamentPanelPtText() const { return entry(tournamentPanel, 11); }
// The base has no wording for points and returns an empty string for any input.
std::string AbstractTexts::getTournamentPanelPointsText(const std::string&) const { return ""; }

std::string AbstractTexts::getTournamentStartWindowTitle() const { return entry(tournamentStartWindows, 0); }
std::string AbstractTexts::getTournamentStartWindowText() const { return entry(tournamentStartWindows, 1); }
std::string AbstractTexts::getTournamentStartWindowButtonLabel() const { return entry(tournamentStartWindows, 2); }
std::string AbstractTexts::getTournamentListRememberButtonLabel() const { return rememberButtonLabel; }

// Avatars and game services

std::string AbstractTexts::getAvatarsChoiceText() const { return entry(avatarsChoiceWindows, 0); }
std::string AbstractTexts::getAvatarsChoiceSelectText() const { return entry(avatarsChoiceWindows, 1); }
std::string AbstractTexts::getAvatarsChoiceResetText() const { return entry(avatarsChoiceWindows, 2); }
std::string AbstractTexts::getGameCenterWindowsAchievementButtonText() const { return entry(gameCenterWindows, 0); }
std::string AbstractTexts::getGameCenterWindowsRatingButtonText() const { return entry(gameCenterWindows, 1); }

// Menu tips and slot button names

std::optional<std::string> AbstractTexts::replaceZantrovaButtonText(const std::optional<std::string>& name,
                                                                    uint32_t) const {
    // The base leaves the name as it is and ignores the line count. A language set can override
    // this and pass the name with its own labels to replaceButtonName.
    return name;
}

// Maps one counter to one row. Multiples of 5 take the important list in turn (0, 5, 10 give rows
// 0, 1, 2), and the counters between them take the ordinary list without gaps. No value means that
// this counter has no usable tip, and getHelpText then tries the next.
std::optional<HelpText> AbstractTexts::tipForCounter(int64_t counter) const {
    const std::vector<TipRow>* rows = nullptr;
    int64_t index = 0;
    if (counter % 5 == 0) {
        rows = &importantHelpTexts;
        index = counter / 5;
    } else {
        rows = &helpTexts;
        // Removes the multiples of 5 already passed and starts from 0: counter 4 gives 4 - 0 - 1 =
        // 3, and counter 6 gives 6 - 1 - 1 = 4, so the skipped 5 leaves no hole.
        index = counter - floorDiv5(counter) - 1;
    }
    // Must come before the modulo below, which would divide by zero or give a negative row
    // otherwise.
    if (rows->empty() || index < 0) return std::nullopt;
    const auto size = static_cast<int64_t>(rows->size());
    // Each list wraps by its own length, so a short important list repeats independently of the
    // ordinary one.
    if (index >= size) index %= size;
    const TipRow& row = (*rows)[static_cast<size_t>(index)];
    // The size test guards the read of the fourth cell, because rows are plain vectors of any
    // length.
    const bool slot = row.size() > 3 && row[3] == LinkAction::SLOT;
    // A row needs its first four cells, and a slot link needs exactly five, since without the id
    // there would be no slot to open.
    if (row.size() < 4 || (slot && row.size() != 5)) return std::nullopt;
    // A fifth cell that is not a whole number gives id 0, and so does a row without one.
    const int64_t slotId = row.size() == 5 ? wholeNumber(row[4]) : 0;
    // Only the tip's text gets the market name; id and button label are used as written. Clamping
    // before the narrowing cast turns an id such as 5000000000 into 2147483647 instead of a
    // wrapped value.
    return HelpText(row[0], replaceFirst(row[1], "%market", marketName()), row[2], LinkAction(row[3]), "",
                    static_cast<int32_t>(std::clamp<int64_t>(slotId, INT32_MIN, INT32_MAX)));
}

// Walks forward from the counter until tipForCounter yields a tip. The counter is widened to 64
// bits so that adding the search range near the top of int32_t cannot overflow.
HelpText AbstractTexts::getHelpText(int32_t counter) const {
    // Every negative counter lands on counter 0's tip; an unusable row passes to the next
    // counter, and after one full round of both lists nothing usable is left.
    const int64_t first = std::max<int64_t>(counter, 0);
    // A list row comes up at least once in every five counters, so five times the combined length
    // reaches every row of both lists. With 2 important and 8 ordinary rows the range is 5 * 11 =
    // 55, though 10 counters would already cover them.
    const int64_t rounds = 5 * static_cast<int64_t>(importantHelpTexts.size() + helpTexts.size() + 1);
    for (int64_t n = first; n <= first + rounds; ++n) {
        if (auto tip = tipForCounter(n)) return *tip;
    }
    // Reached when both lists are empty or hold only unusable rows; the caller gets a default-made
    // tip.
    return HelpText();
}

}  // namespace app
