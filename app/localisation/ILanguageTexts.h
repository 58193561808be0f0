/*
 * Separates the lobby's screens from the language in use: a caller asks for a text by its purpose
 * and passes only the kind, count, version or page that changes the wording. EnTexts answers
 * through AbstractTexts, loading its literals at construction and overriding the getters that
 * depend on English grammar. The getters are const and return by value, so a caller owns its copy
 * and can fill the remaining placeholders without changing the set. Two getters that describe one
 * window have to be called with the same argument, or title and text will not match.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/localisation/HelpText.h"

namespace app {

// Pointers and references to these kinds need no full type, so a forward declaration is enough
// here. Code that reads a kind's id has to include its header.
class SynchronizationWindowType;
class InfoWindowType;
class GameCoinsInfoWindowType;

// One text set of the lobby. Every text that the lobby shows comes from here; placeholders
// that the set owns ("%market", "%developer", "%purchase_market", counts and count words) are
// filled before a text is returned, the others are left for the caller. Operations are in
// their declared order; kinds passed as pointers may be absent (null).
class ILanguageTexts {
public:
    // Virtual, so that a text set can be deleted through a pointer to this interface.
    virtual ~ILanguageTexts() = default;

    // A language code for programs, not a text for the player; the English set uses "en".
    virtual std::string getId() const = 0;                                                        // 1
    // An implementation has to test the pointer before reading the kind. The English purchase text
    // names the store through %purchase_market, which is already filled in the result.
    virtual std::string getSynchronisationText(const SynchronizationWindowType* kind) const = 0;  // 2
    virtual std::string getDuplicateOpenTitle() const = 0;                                        // 3
    virtual std::string getDuplicateOpenText() const = 0;                                         // 4
    // An empty title is a valid answer: the English set has none for PURCHASE_SUCCESS_TYPE and
    // OFFER_SUCCESS. A window has to cope with a missing heading.
    virtual std::string getAuthTitle(const InfoWindowType* kind) const = 0;                       // 5
    // The result can still hold placeholders. In English the welcome text keeps %name and the
    // MAIL_FAIL text keeps %id, and the caller replaces them before showing it. The text can be
    // empty although the title is not, as for PURCHASE_ERROR_TYPE.
    virtual std::string getAuthText(const InfoWindowType* kind) const = 0;                        // 6
    virtual std::string getUserDefaultName() const = 0;                                           // 7
    // Both the name and the answer may be absent, which is different from an empty text. lineCount
    // is there for a language whose word changes with the number of lines; English ignores it.
    virtual std::optional<std::string> replaceZantrovaButtonText(const std::optional<std::string>& name,
                                                                 uint32_t lineCount) const = 0;            // 8
    // The kind is a reference here, so unlike the authorisation getters there is no null case to
    // handle. The English title for DIVIDE_1000 is empty while its text is not.
    virtual std::string getInfoTitleText(const GameCoinsInfoWindowType& kind) const = 0;                   // 9
    virtual std::string getInfoText(const GameCoinsInfoWindowType& kind) const = 0;                        // 10
    virtual std::string getInfoCheckButtonText() const = 0;                                                // 11
    // Rows are numbered in the order of the settings list, seven of them in English. The version
    // row still holds %v and %id for the caller, whereas the developer's name is already filled
    // in.
    virtual std::string getSettingListTexts(uint32_t row) const = 0;                                       // 12
    virtual std::string getShopSaleLabel() const = 0;                                                      // 13
    virtual std::string getBonusLabel() const = 0;                                                         // 14
    // The count serves twice, as the number and to choose the noun: in English 1 calls for
    // "credit" and 50 for "credits".
    virtual std::string getOfferButtonText(int32_t count) const = 0;                                       // 15
    virtual std::string getMainOfferButtonText(int32_t count) const = 0;                                   // 16
    // The version is the system version as text, and it selects one of two variants, below 7 or
    // from 7. Pass the same version here, to getRateTitle and to getRateButtonText, or the window
    // will mix the variants. The English text of the older variant is empty.
    virtual std::string getRateText(const std::string& version) const = 0;                                 // 17
    // The button is a position within the variant; in English the order is remind later, rate now,
    // do not rate.
    virtual std::string getRateButtonText(const std::string& version, uint32_t button) const = 0;          // 18
    virtual std::string getRateTitle(const std::string& version) const = 0;                                // 19
    virtual std::string getSaleTimerText() const = 0;                                                      // 20
    // The tip is returned by value with its own strings, so the caller can keep it for as long as
    // the window is open.
    virtual HelpText getHelpText(int32_t counter) const = 0;                                               // 21
    virtual std::string getLowCreditTitle() const = 0;                                                     // 22
    virtual std::string getLowCreditText() const = 0;                                                      // 23
    virtual std::string getPurchaseErrorServerText() const = 0;                                            // 24
    virtual std::string successLabelText() const = 0;                                                      // 25
    // The answer may be absent, so test it before use. The English parts have no spaces at their
    // edges; the caller has to separate them from what it shows between them.
    virtual std::optional<std::string> getSuccessPaymentTexts(int32_t part) const = 0;                     // 26
    virtual std::optional<std::string> getSuccessOfferTexts(int32_t part) const = 0;                       // 27
    virtual std::string getNotificationActionLabel() const = 0;                                            // 28
    // True selects the server error, false the missing connection. getErrorMessageText takes the
    // same flag and needs the same value.
    virtual std::string getErrorTitleText(bool serverError) const = 0;                                     // 29
    virtual std::string getErrorMessageText(bool serverError) const = 0;                                   // 30
    // The eight button labels from here to getAuthButtonLabel are declared in the order in which
    // EnTexts lists them in buttonTexts. Keep the two orders in step.
    virtual std::string getShopButtonLabel() const = 0;                                                    // 31
    virtual std::string getBonusButtonLabel() const = 0;                                                   // 32
    virtual std::string getLaunchButtonLabel() const = 0;                                                  // 33
    virtual std::string getRetryButtonLabel() const = 0;                                                   // 34
    virtual std::string getOkButtonLabel() const = 0;                                                      // 35
    virtual std::string getExitButtonLabel() const = 0;                                                    // 36
    virtual std::string getCancelButtonLabel() const = 0;                                                  // 37
    virtual std::string getAuthButtonLabel() const = 0;                                                    // 38
    // The English set has three loading texts, so the step counts through a short list.
    virtual std::string getLoadText(int32_t step) const = 0;                                               // 39
    // The short form of the purchase error. The English wording has no placeholder and no support
    // address, so nothing is left to fill in.
    virtual std::string getDefaultErrorPurchaseText() const = 0;                                           // 40
    virtual std::string getSocialChoiceTitle() const = 0;                                                  // 41
    virtual std::string getSocialChoiceText() const = 0;                                                   // 42
    virtual std::string getSocialChoiceAuthorizationText() const = 0;                                      // 43
    // The English text is HTML with alignment, colour and line break tags. A plain text field
    // would show the tags themselves.
    virtual std::string getSocialChoiceInfo() const = 0;                                                   // 44
    virtual std::string getWheelStartButtonLabel(bool paid) const = 0;                                     // 45
    virtual std::string getWheelFreeText() const = 0;                                                      // 46
    // No price is passed in, so %p is still in the English result and the caller puts the price
    // there.
    virtual std::string getWheelPriceText() const = 0;                                                     // 47
    virtual std::string getWheelWinText() const = 0;                                                       // 48
    virtual std::string getWheelTotalWinText() const = 0;                                                  // 49
    // The number and the plural are both settled before the text is returned, so nothing is left
    // for the caller: 3 gives "You can spin 3 more times" in English.
    virtual std::string getWheelRestTryCountText(uint32_t count) const = 0;                                // 50
    virtual std::string getWheelRefreshText() const = 0;                                                   // 51
    virtual std::string getWheelBuyProcessText() const = 0;                                                // 52
    virtual std::string getWheelDayLimitText() const = 0;                                                  // 53
    virtual std::string getMainWheelButtonText() const = 0;                                                // 54
    virtual std::string getMainFriendBonusButtonText() const = 0;                                          // 55
    virtual std::string getInviteButtonText() const = 0;                                                   // 56
    virtual std::string getFriendBonusButtonText() const = 0;                                              // 57
    virtual std::string getInviteLimitText() const = 0;                                                    // 58
    virtual std::string getAddFriendTitle() const = 0;                                                     // 59
    virtual std::string getFriendsBonusTimeLabel() const = 0;                                              // 60
    virtual std::string getFriendsInviteLabel() const = 0;                                                 // 61
    virtual std::string getInviteWindowTitle() const = 0;                                                  // 62
    virtual std::string getInviteWindowSelectAllText() const = 0;                                          // 63
    virtual std::string getInviteWindowInviteButtonLabel() const = 0;                                      // 64
    virtual std::string getInviteSearchDefaultText() const = 0;                                            // 65
    // The one getter with a numeric result. It belongs to getInviteSearchDefaultText and lets a
    // language with a longer prompt choose another size.
    virtual int32_t getInviteSearchDefaultTextSize() const = 0;                                            // 66
    // The invitation message. In EnTexts it is a field of its own and not an entry of inviteTexts,
    // so it is edited separately from the invite window's labels.
    virtual std::string getInviteText() const = 0;                                                         // 67
    virtual std::string getInviteWindowNotFriend() const = 0;                                              // 68
    virtual std::string getWheelButtonInLowCreditText() const = 0;                                         // 69
    // Nothing is passed in, so the English result still holds %c for the amount and %p for the
    // price. In the offer texts %c stands for the noun instead, so the two cannot share one
    // replacement.
    virtual std::string getLowCreditBuyButtonText() const = 0;                                             // 70
    virtual std::string getMainTournamentHistoryButtonText() const = 0;                                    // 71
    virtual std::string getMainTournamentRulesButtonText() const = 0;                                      // 72
    // Use the same page number here and in getTournamentRulesPageTexts. The English set has five
    // pages.
    virtual std::string getTournamentRulesPageTitle(uint32_t page) const = 0;                              // 73
    // The list may be absent, so test it before reading. Its length varies: four English pages
    // have three lines and the last has one, so a loop has to use the size.
    virtual std::optional<std::vector<std::string>> getTournamentRulesPageTexts(uint32_t page) const = 0;  // 74
    virtual std::string getNumbersSeparator() const = 0;                                                   // 75
    virtual std::string getSlotParadigm(uint32_t count) const = 0;                                         // 76
    virtual std::string getTournamentHistoryWindowMyWin() const = 0;                                       // 77
    virtual std::string getTournamentHistoryWindowAllWin() const = 0;                                      // 78
    // Kept apart from getTournamentHistoryWindowWin although English says "Prize" for both, so
    // another language can use two words.
    virtual std::string getTournamentHistoryWindowPrize() const = 0;                                       // 79
    virtual std::string getTournamentHistoryWindowPlace() const = 0;                                       // 80
    virtual std::string getTournamentHistoryWindowDate() const = 0;                                        // 81
    virtual std::string getTournamentHistoryWindowPlayer() const = 0;                                      // 82
    virtual std::string getTournamentHistoryWindowWin() const = 0;                                         // 83
    virtual std::string getTournamentFinishWindowTitle() const = 0;                                        // 84
    virtual std::string getTournamentFinishWindowTournamentButtonLabel() const = 0;                        // 85
    // The first half of a phrase that getTournamentFinishWindowWinTextFinish completes, with the
    // place in between. English has "You took" and "place!" without outer spaces, so the caller
    // adds them.
    virtual std::string getTournamentFinishWindowWinTextStart() const = 0;                                 // 86
    virtual std::string getTournamentFinishWindowWinTextFinish() const = 0;                                // 87
    virtual std::string getTournamentFinishWindowWinLabel() const = 0;                                     // 88
    virtual std::string getTournamentFinishWindowMotivationText() const = 0;                               // 89
    virtual std::string getTournamentFinishWindowCloseText() const = 0;                                    // 90
    virtual std::string getTournamentPanelWaitText() const = 0;                                            // 91
    virtual std::string getTournamentPanelRememberLabel() const = 0;                                       // 92
    virtual std::string getTournamentPanelGoToTournamentsLabel() const = 0;                                // 93
    virtual std::string getTournamentPanelPrizeText() const = 0;                                           // 94
    virtual std::string getTournamentPanelMoreText() const = 0;                                            // 95
    virtual std::string getTournamentPanelBackText() const = 0;                                            // 96
    virtual std::string getTournamentPanelAllPrizeLabel() const = 0;                                       // 97
    virtual std::string getTournamentPanelLeadersLabel() const = 0;                                        // 98
    virtual std::string getTournamentPanelAllSlotChangeLabel() const = 0;                                  // 99
    // The flag chooses between two stored words, "Place" and "place" in English, so no letter case
    // has to be changed in code.
    virtual std::string getTournamentPanelPlaceText(bool capitalised) const = 0;                           // 100
    virtual std::string getTournamentPanelPtText() const = 0;                                              // 101
    // Takes the points as text and returns only the matching noun, which the caller sets beside
    // the number. getTournamentPanelPtText is the fixed abbreviation and does not depend on the
    // number.
    virtual std::string getTournamentPanelPointsText(const std::string& points) const = 0;                 // 102
    virtual std::string getTournamentStartWindowTitle() const = 0;                                         // 103
    virtual std::string getTournamentStartWindowText() const = 0;                                          // 104
    virtual std::string getTournamentStartWindowButtonLabel() const = 0;                                   // 105
    // Separate from getTournamentPanelRememberLabel because the layout differs: in English the
    // panel's label is broken over two lines and this one stays on one.
    virtual std::string getTournamentListRememberButtonLabel() const = 0;                                  // 106
    // Declared away from the other history getters, but its English text is the last entry of the
    // same list, tournamentHistoryWindows.
    virtual std::string getTournamentHistoryEmptyText() const = 0;                                         // 107
    virtual std::string getAvatarsChoiceText() const = 0;                                                  // 108
    virtual std::string getAvatarsChoiceSelectText() const = 0;                                            // 109
    virtual std::string getAvatarsChoiceResetText() const = 0;                                             // 110
    virtual std::string getLoadingSlotProcessText() const = 0;                                             // 111
    // EnTexts stores the error text before this one, so the declaration order of the four slot
    // loading getters does not give the list positions.
    virtual std::string getLoadingSlotPlayText() const = 0;                                                // 112
    virtual std::string getLoadingSlotErrorText() const = 0;                                               // 113
    virtual std::string getLoadingSlotRepeatText() const = 0;                                              // 114
    // The first of two labels that EnTexts keeps together in gameCenterWindows, achievements
    // before leaderboard.
    virtual std::string getGameCenterWindowsAchievementButtonText() const = 0;                             // 115
    virtual std::string getGameCenterWindowsRatingButtonText() const = 0;                                  // 116
};

}  // namespace app
