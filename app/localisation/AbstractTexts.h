/*
 * Gives language sets a shared implementation in which wording is data and only grammar needs
 * code. The positions inside each list are the agreement between the set that fills it and the
 * getter that reads it: nothing checks the order, so a misplaced entry shows the wrong text and a
 * missing one shows as blank. Fields should be filled before the first getter is called, and the
 * getters are const and change nothing. Names that depend on the installation come from the
 * private environment, which subclasses reach through the protected accessors.
 */
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/localisation/ILanguageTexts.h"
#include "app/localisation/TextsEnvironment.h"

namespace app {

// The whole text-set interface over protected fields; a language set fills the fields in its
// constructor and overrides the few operations whose wording follows the grammar.
class AbstractTexts : public ILanguageTexts {
public:
    using TextList = std::vector<std::string>;
    // A menu tip row: id, text, button label, link action id and, for "slot", the server slot id.
    using TipRow = std::vector<std::string>;
    // Title and lines are fetched by separate calls with the same page number; keeping them in one
    // struct stops them drifting apart.
    struct RulesPage {
        std::string title;
        TextList lines;
    };

    // This runs before the body of a language set's own constructor, so marketName, developerName
    // and supportMail can already be used while the fields are being filled.
    explicit AbstractTexts(TextsEnvironment environment = {});

    std::string getId() const override;
    std::string getSynchronisationText(const SynchronizationWindowType* kind) const override;
    std::string getDuplicateOpenTitle() const override;
    std::string getDuplicateOpenText() const override;
    std::string getAuthTitle(const InfoWindowType* kind) const override;
    std::string getAuthText(const InfoWindowType* kind) const override;
    std::string getUserDefaultName() const override;
    std::optional<std::string> replaceZantrovaButtonText(const std::optional<std::string>& name,
                                                         uint32_t lineCount) const override;
    std::string getInfoTitleText(const GameCoinsInfoWindowType& kind) const override;
    std::string getInfoText(const GameCoinsInfoWindowType& kind) const override;
    std::string getInfoCheckButtonText() const override;
    std::string getSettingListTexts(uint32_t row) const override;
    std::string getShopSaleLabel() const override;
    std::string getBonusLabel() const override;
    std::string getOfferButtonText(int32_t count) const override;
    std::string getMainOfferButtonText(int32_t count) const override;
    std::string getRateText(const std::string& version) const override;
    std::string getRateButtonText(const std::string& version, uint32_t button) const override;
    std::string getRateTitle(const std::string& version) const override;
    std::string getSaleTimerText() const override;
    // Accepts any counter: negative ones count as 0 and large ones wrap round the lists.
    HelpText getHelpText(int32_t counter) const override;
    std::string getLowCreditTitle() const override;
    std::string getLowCreditText() const override;
    std::string getPurchaseErrorServerText() const override;
    std::string successLabelText() const override;
    std::optional<std::string> getSuccessPaymentTexts(int32_t part) const override;
    std::optional<std::string> getSuccessOfferTexts(int32_t part) const override;
    std::string getNotificationActionLabel() const override;
    std::string getErrorTitleText(bool serverError) const override;
    std::string getErrorMessageText(bool serverError) const override;
    std::string getShopButtonLabel() const override;
    std::string getBonusButtonLabel() const override;
    std::string getLaunchButtonLabel() const override;
    std::string getRetryButtonLabel() const override;
    std::string getOkButtonLabel() const override;
    std::string getExitButtonLabel() const override;
    std::string getCancelButtonLabel() const override;
    std::string getAuthButtonLabel() const override;
    std::string getLoadText(int32_t step) const override;
    std::string getDefaultErrorPurchaseText() const override;
    std::string getSocialChoiceTitle() const override;
    std::string getSocialChoiceText() const override;
    std::string getSocialChoiceAuthorizationText() const override;
    std::string getSocialChoiceInfo() const override;
    std::string getWheelStartButtonLabel(bool paid) const override;
    std::string getWheelFreeText() const override;
    std::string getWheelPriceText() const override;
    std::string getWheelWinText() const override;
    std::string getWheelTotalWinText() const override;
    std::string getWheelRestTryCountText(uint32_t count) const override;
    std::string getWheelRefreshText() const override;
    std::string getWheelBuyProcessText() const override;
    std::string getWheelDayLimitText() const override;
    std::string getMainWheelButtonText() const override;
    std::string getMainFriendBonusButtonText() const override;
    std::string getInviteButtonText() const override;
    std::string getFriendBonusButtonText() const override;
    std::string getInviteLimitText() const override;
    std::string getAddFriendTitle() const override;
    std::string getFriendsBonusTimeLabel() const override;
    std::string getFriendsInviteLabel() const override;
    std::string getInviteWindowTitle() const override;
    std::string getInviteWindowSelectAllText() const override;
    std::string getInviteWindowInviteButtonLabel() const override;
    std::string getInviteSearchDefaultText() const override;
    int32_t getInviteSearchDefaultTextSize() const override;
    std::string getInviteText() const override;
    std::string getInviteWindowNotFriend() const override;
    std::string getWheelButtonInLowCreditText() const override;
    std::string getLowCreditBuyButtonText() const override;
    std::string getMainTournamentHistoryButtonText() const override;
    std::string getMainTournamentRulesButtonText() const override;
    std::string getTournamentRulesPageTitle(uint32_t page) const override;
    std::optional<std::vector<std::string>> getTournamentRulesPageTexts(uint32_t page) const override;
    std::string getNumbersSeparator() const override;
    std::string getSlotParadigm(uint32_t count) const override;
    std::string getTournamentHistoryWindowMyWin() const override;
    std::string getTournamentHistoryWindowAllWin() const override;
    std::string getTournamentHistoryWindowPrize() const override;
    std::string getTournamentHistoryWindowPlace() const override;
    std::string getTournamentHistoryWindowDate() const override;
    std::string getTournamentHistoryWindowPlayer() const override;
    std::string getTournamentHistoryWindowWin() const override;
    std::string getTournamentFinishWindowTitle() const override;
    std::string getTournamentFinishWindowTournamentButtonLabel() const override;
    std::string getTournamentFinishWindowWinTextStart() const override;
    std::string getTournamentFinishWindowWinTextFinish() const override;
    std::string getTournamentFinishWindowWinLabel() const override;
    std::string getTournamentFinishWindowMotivationText() const override;
    std::string getTournamentFinishWindowCloseText() const override;
    std::string getTournamentPanelWaitText() const override;
    std::string getTournamentPanelRememberLabel() const override;
    std::string getTournamentPanelGoToTournamentsLabel() const override;
    std::string getTournamentPanelPrizeText() const override;
    std::string getTournamentPanelMoreText() const override;
    std::string getTournamentPanelBackText() const override;
    std::string getTournamentPanelAllPrizeLabel() const override;
    std::string getTournamentPanelLeadersLabel() const override;
    std::string getTournamentPanelAllSlotChangeLabel() const override;
    std::string getTournamentPanelPlaceText(bool capitalised) const override;
    std::string getTournamentPanelPtText() const override;
    std::string getTournamentPanelPointsText(const std::string& points) const override;
    std::string getTournamentStartWindowTitle() const override;
    std::string getTournamentStartWindowText() const override;
    std::string getTournamentStartWindowButtonLabel() const override;
    std::string getTournamentListRememberButtonLabel() const override;
    std::string getTournamentHistoryEmptyText() const override;
    std::string getAvatarsChoiceText() const override;
    std::string getAvatarsChoiceSelectText() const override;
    std::string getAvatarsChoiceResetText() const override;
    std::string getLoadingSlotProcessText() const override;
    std::string getLoadingSlotPlayText() const override;
    std::string getLoadingSlotErrorText() const override;
    std::string getLoadingSlotRepeatText() const override;
    std::string getGameCenterWindowsAchievementButtonText() const override;
    std::string getGameCenterWindowsRatingButtonText() const override;

protected:
    // The credits word of the offer buttons for a count.
    virtual std::string creditsValues(int32_t count) const;

    // Both names are returned by value and may be empty, so wording around a placeholder should
    // still read well without them.
    std::string marketName() const;
    std::string developerName() const;
    // Refers to the stored environment, so the reference is valid only as long as this object
    // lives.
    const std::string& supportMail() const { return environment_.supportMail; }

    // The entry, or "" past the end of the list.
    static std::string entry(const TextList& list, size_t index);
    // A decimal whole number, optionally signed and blank-padded; 0 for anything else.
    static int64_t wholeNumber(std::string_view text);
    // Rating variant of a system version: 1 from major version 7 on, else 0.
    static size_t rateVariant(const std::string& version);
    // The button-name rule: the labels are looked up by keyword ("line", "lines", ... "path").
    static std::optional<std::string> replaceButtonName(const std::optional<std::string>& name,
                                                        const std::map<std::string, std::string>& labels);

    // Indexed by the window kind's id. The purchase entry may contain %purchase_market.
    TextList syncTexts;
    // Parallel to gameCoinsInfoText: both are indexed by the same type id, so entries must be
    // added to the two together.
    TextList infoTitle;
    TextList gameCoinsInfoText;
    // Parallel to infoWindowTexts, with the window kind's id as the index of both.
    TextList infoWindowTitles;
    TextList infoWindowTexts;
    std::string infoCheckText;
    // Seven rows, 0 to 6, the last also serving larger row numbers. Any row may contain %market
    // and %developer.
    TextList settingList;
    std::string saleLabel;
    std::string bonusLabel;
    // A template for this and the next field: %n stands for the count and %c for the credits word,
    // so "%n %c" with count 1 gives "1 credit" under the default wording.
    std::string offerLabel;
    std::string mainOfferLabel;
    // Entry 0 is for system versions below 7 and entry 1 for 7 and later, here and in rateTexts.
    TextList rateTitles;
    TextList rateTexts;
    // The outer index is the version variant, 0 or 1, and the inner one is the button, 0 to 2;
    // larger button numbers reuse button 2.
    std::vector<TextList> rateButtons;
    std::string saleTimerLabel;
    // Shown at counters 0, 5, 10 and so on, that is, one tip in five.
    std::vector<TipRow> importantHelpTexts;
    // Fills the four counters between two important tips: counters 1 to 4 show rows 0 to 3, and
    // counter 6 goes on with row 4.
    std::vector<TipRow> helpTexts;
    std::string lowCreditTitle;
    std::string lowCreditText;
    std::string purchaseErrorText;
    std::string successText;
    // Numbered parts from 0, here and in successOfferTexts; the length of the list decides how
    // many parts the caller can get.
    TextList successPaymentTexts;
    TextList successOfferTexts;
    std::string localNotificationActionLabel;
    // Position 0 is the general error and 1 the server error, in both this list and errorTexts.
    TextList errorTitles;
    TextList errorTexts;
    // In order: shop, bonus, launch, retry, OK, exit, cancel, authorisation.
    TextList buttonTexts;
    std::string player;
    std::string duplicateOpenTitle;
    std::string duplicateOpenText;
    std::string id;
    // Three loading steps, 0 to 2; with fewer entries the later steps show blank.
    TextList loadTexts;
    std::string defaultErrorPurchaseText;
    std::string socialChoiceTitle;
    std::string socialChoiceText;
    std::string socialChoiceInfo;
    // Ten entries: free start label, free text, price, win, total win, tries left, refresh,
    // purchase in progress, day limit, and the paid start label last.
    TextList wheelTexts;
    std::string wheelBtnLabel;
    // Eleven entries: invite button, friend bonus button, limit, add-friend title, bonus time,
    // invite label, then for the invite window its title, select-all, invite button and search
    // hint, and last the not-a-friend text.
    TextList inviteTexts;
    std::string friendBonusBtnLabel;
    std::string socialChoiceAuthorizationText;
    std::string inviteTextMessage;
    std::string lowCreditWheelButton;
    std::string lowCreditBuyButton;
    std::string tournamentHistoryBtnLabel;
    std::string tournamentRulesBtnLabel;
    // The position in the vector is the page number.
    std::vector<RulesPage> tournamentRulesTexts;
    // The only text field with a starting value, so a set that does not assign it separates
    // numbers with a dot.
    std::string numberSeparator = ".";
    // In order: my win, all wins, prize, place, date, player, win, and the text for an empty
    // history.
    TextList tournamentHistoryWindows;
    // In order: title, tournament button, start and finish of the winning text, win label,
    // motivation, close.
    TextList tournamentFinishWindows;
    // Twelve entries; 9 and 10 are the capitalised and plain forms of the place word, and 11 is
    // the short points label.
    TextList tournamentPanel;
    // In order: title, text, button label.
    TextList tournamentStartWindows;
    // In order: the prompt, then the select and reset labels.
    TextList avatarsChoiceWindows;
    std::string rememberButtonLabel;
    // In order: progress, error, play, repeat.
    TextList loadSlotWindow;
    // The achievements button comes first, then the rating button.
    TextList gameCenterWindows;

private:
    // Never sees a negative counter from getHelpText, but returns no value for one all the same.
    std::optional<HelpText> tipForCounter(int64_t counter) const;

    // Private so that language sets can read the names and the mail address but not replace them
    // after construction.
    TextsEnvironment environment_;
};

}  // namespace app
