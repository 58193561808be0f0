/*
 * Gives tests direct access to the tables of a text set. Probe derives from the set and
 * republishes its fields as public through using declarations; these name the same members, so a
 * test that overwrites one changes what the inherited accessors read. The inherited constructors
 * let a probe be built just like the set it wraps. lists and singles turn the fields into pairs of
 * name and text, so that two languages can be compared in one loop, and storeEnvironment supplies
 * the store, developer and mail values. A new field needs its using line and its entry in one of
 * the two functions, or the comparisons will pass over it.
 */
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "app/localisation/EnTexts.h"
#include "app/localisation/RuTexts.h"

namespace localisation_test {

// Opens a set's fields to the tests, so both sets can be compared entry by entry.
template <class Set>
struct Probe : Set {
    using Set::avatarsChoiceWindows;
    using Set::bonusLabel;
    using Set::buttonTexts;
    using Set::defaultErrorPurchaseText;
    using Set::duplicateOpenText;
    using Set::duplicateOpenTitle;
    using Set::errorTexts;
    using Set::errorTitles;
    using Set::friendBonusBtnLabel;
    using Set::gameCenterWindows;
    using Set::gameCoinsInfoText;
    using Set::helpTexts;
    using Set::id;
    using Set::importantHelpTexts;
    using Set::infoCheckText;
    using Set::infoTitle;
    using Set::infoWindowTexts;
    using Set::infoWindowTitles;
    using Set::inviteTextMessage;
    using Set::inviteTexts;
    using Set::loadSlotWindow;
    using Set::loadTexts;
    using Set::localNotificationActionLabel;
    using Set::lowCreditBuyButton;
    using Set::lowCreditText;
    using Set::lowCreditTitle;
    using Set::lowCreditWheelButton;
    using Set::mainOfferLabel;
    using Set::numberSeparator;
    using Set::offerLabel;
    using Set::player;
    using Set::purchaseErrorText;
    using Set::rateButtons;
    using Set::rateTexts;
    using Set::rateTitles;
    using Set::rememberButtonLabel;
    using Set::saleLabel;
    using Set::saleTimerLabel;
    using Set::Set;
    using Set::settingList;
    using Set::socialChoiceAuthorizationText;
    using Set::socialChoiceInfo;
    using Set::socialChoiceText;
    using Set::socialChoiceTitle;
    using Set::successOfferTexts;
    using Set::successPaymentTexts;
    using Set::successText;
    using Set::syncTexts;
    using Set::tournamentFinishWindows;
    using Set::tournamentHistoryBtnLabel;
    using Set::tournamentHistoryWindows;
    using Set::tournamentPanel;
    using Set::tournamentRulesBtnLabel;
    using Set::tournamentRulesTexts;
    using Set::tournamentStartWindows;
    using Set::wheelBtnLabel;
    using Set::wheelTexts;

    // Every list field but the tips and the rules pages, by name.
    std::vector<std::pair<std::string, std::vector<std::string>>> lists() const {
        // The lists are copied, so the result does not follow later changes to the probe. The
        // names are the keys of the size table and of the exceptions in the table tests, so
        // renaming one here means renaming it there.
        std::vector<std::pair<std::string, std::vector<std::string>>> out = {
            {"syncTexts", syncTexts},
            {"infoTitle", infoTitle},
            {"gameCoinsInfoText", gameCoinsInfoText},
            {"infoWindowTitles", infoWindowTitles},
            {"infoWindowTexts", infoWindowTexts},
            {"settingList", settingList},
            {"rateTitles", rateTitles},
            {"rateTexts", rateTexts},
            {"successPaymentTexts", successPaymentTexts},
            {"successOfferTexts", successOfferTexts},
            {"errorTitles", errorTitles},
            {"errorTexts", errorTexts},
            {"buttonTexts", buttonTexts},
            {"loadTexts", loadTexts},
            {"wheelTexts", wheelTexts},
            {"inviteTexts", inviteTexts},
            {"tournamentHistoryWindows", tournamentHistoryWindows},
            {"tournamentFinishWindows", tournamentFinishWindows},
            {"tournamentPanel", tournamentPanel},
            {"tournamentStartWindows", tournamentStartWindows},
            {"avatarsChoiceWindows", avatarsChoiceWindows},
            {"loadSlotWindow", loadSlotWindow},
            {"gameCenterWindows", gameCenterWindows},
        };
        // Each rating variant becomes a list of its own, "rateButtons0" and "rateButtons1", so a
        // button missing from one variant is not hidden by the other.
        for (size_t v = 0; v < rateButtons.size(); ++v)
            out.push_back({"rateButtons" + std::to_string(v), rateButtons[v]});
        for (size_t p = 0; p < tournamentRulesTexts.size(); ++p) {
            // The title goes in front of the lines, so entry 0 of a page is its title and entry 1
            // its first line. A page with 3 lines therefore has 4 entries.
            std::vector<std::string> page{tournamentRulesTexts[p].title};
            page.insert(page.end(), tournamentRulesTexts[p].lines.begin(), tournamentRulesTexts[p].lines.end());
            out.push_back({"rulesPage" + std::to_string(p), page});
        }
        return out;
    }

    // Every single-text field, by name.
    std::vector<std::pair<std::string, std::string>> singles() const {
        // Each name must be unique, here and against the keys made from the lists, because the
        // tests put both into one map and a repeated name would overwrite an entry. The fields id
        // and numberSeparator are not included, so the comparison of the two languages does not
        // cover them; they are checked through their accessors instead.
        return {
            {"infoCheckText", infoCheckText},
            {"saleLabel", saleLabel},
            {"bonusLabel", bonusLabel},
            {"offerLabel", offerLabel},
            {"mainOfferLabel", mainOfferLabel},
            {"saleTimerLabel", saleTimerLabel},
            {"lowCreditTitle", lowCreditTitle},
            {"lowCreditText", lowCreditText},
            {"purchaseErrorText", purchaseErrorText},
            {"successText", successText},
            {"localNotificationActionLabel", localNotificationActionLabel},
            {"player", player},
            {"duplicateOpenTitle", duplicateOpenTitle},
            {"duplicateOpenText", duplicateOpenText},
            {"defaultErrorPurchaseText", defaultErrorPurchaseText},
            {"socialChoiceTitle", socialChoiceTitle},
            {"socialChoiceText", socialChoiceText},
            {"socialChoiceInfo", socialChoiceInfo},
            {"wheelBtnLabel", wheelBtnLabel},
            {"friendBonusBtnLabel", friendBonusBtnLabel},
            {"socialChoiceAuthorizationText", socialChoiceAuthorizationText},
            {"inviteTextMessage", inviteTextMessage},
            {"lowCreditWheelButton", lowCreditWheelButton},
            {"lowCreditBuyButton", lowCreditBuyButton},
            {"tournamentHistoryBtnLabel", tournamentHistoryBtnLabel},
            {"tournamentRulesBtnLabel", tournamentRulesBtnLabel},
            {"rememberButtonLabel", rememberButtonLabel},
        };
    }
};

using EnProbe = Probe<app::EnTexts>;
using RuProbe = Probe<app::RuTexts>;

// Tests that call this without arguments compare against full sentences containing these defaults,
// so changing one means changing those expected texts as well. Pass other values to show that a
// name comes from the environment and is not written into a table.
app::TextsEnvironment storeEnvironment(std::string market = "Google Play", std::string developer = "Kestrel Games",
                                       std::string mail = "support@tolvane.example");

}  // namespace localisation_test
