/*
 * Compares the English and Russian tables with each other and pins texts that must not change.
 * Probe flattens the tables into named lists, which are checked first for their sizes and then
 * entry by entry for placeholders, emptiness and translation. Tips are compared apart because
 * their rows mix text with fields that do not depend on the language. The last tests go through
 * the public accessors, so they also cover which entry each accessor reads and how its
 * placeholders are filled.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "TextsProbe.h"
#include "app/view/windows/kinds/GameCoinsInfoWindowType.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"

namespace {

using namespace localisation_test;
using app::GameCoinsInfoWindowType;
using app::InfoWindowType;
using app::SynchronizationWindowType;

// Collects the distinct placeholders of a text. Order and repeats are dropped, so a translation
// may move a placeholder in the sentence or use it twice. A percent sign counts only when a
// lowercase letter or underscore follows it.
std::set<std::string> placeholders(const std::string& text) {
    static const std::regex kPlaceholder("%[a-z_]+");
    std::set<std::string> out;
    // A default-constructed std::sregex_iterator is the end marker. The iterator points into text,
    // so text must stay alive during the loop.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

TEST(TextTables, BothSetsHoldTheListedNumberOfEntries) {
    // Accessors read these lists by fixed position, so an entry added or lost in the middle would
    // shift every later one. A rules page counts its title too: rulesPage0 has 4 entries, a title
    // and 3 lines.
    const std::map<std::string, size_t> expected = {
        {"syncTexts", 5},
        {"infoTitle", 3},
        {"gameCoinsInfoText", 3},
        {"infoWindowTitles", 13},
        {"infoWindowTexts", 13},
        {"settingList", 7},
        {"rateTitles", 2},
        {"rateTexts", 2},
        {"successPaymentTexts", 2},
        {"successOfferTexts", 2},
        {"errorTitles", 2},
        {"errorTexts", 2},
        {"buttonTexts", 8},
        {"loadTexts", 3},
        {"wheelTexts", 10},
        {"inviteTexts", 11},
        {"tournamentHistoryWindows", 8},
        {"tournamentFinishWindows", 7},
        {"tournamentPanel", 12},
        {"tournamentStartWindows", 3},
        {"avatarsChoiceWindows", 3},
        {"loadSlotWindow", 4},
        {"gameCenterWindows", 2},
        {"rateButtons0", 3},
        {"rateButtons1", 3},
        {"rulesPage0", 4},
        {"rulesPage1", 4},
        {"rulesPage2", 4},
        {"rulesPage3", 4},
        {"rulesPage4", 2},
    };
    const EnProbe en;
    const RuProbe ru;
    // The equal list count together with the name lookup catches a missing list as well as an
    // unknown one. ASSERT_TRUE returns from this lambda only, so a failure in English still lets
    // Russian be checked.
    auto check = [&](const auto& set, const char* language) {
        const auto lists = set.lists();
        EXPECT_EQ(lists.size(), expected.size()) << language;
        for (const auto& [name, list] : lists) {
            ASSERT_TRUE(expected.count(name)) << name;
            EXPECT_EQ(list.size(), expected.at(name)) << language << " " << name;
        }
        EXPECT_EQ(set.tournamentRulesTexts.size(), 5u) << language;
        EXPECT_EQ(set.rateButtons.size(), 2u) << language;
    };
    check(en, "en");
    check(ru, "ru");
    EXPECT_EQ(en.importantHelpTexts.size(), 7u);
    EXPECT_EQ(ru.importantHelpTexts.size(), 7u);
    EXPECT_EQ(en.helpTexts.size(), 41u);
    // Russian has two tips more than English; the tip test below pins where they stand.
    EXPECT_EQ(ru.helpTexts.size(), 43u);
}

// Every text of the English set has a Russian counterpart with the same placeholders, apart
// from the rows whose grammar differs; an empty English entry stays empty in Russian.
TEST(TextTables, EveryTextExistsInRussianWithItsPlaceholders) {
    const EnProbe en;
    const RuProbe ru;
    // Gives the placeholders expected in Russian where they differ from the English ones. The
    // English settingList[2] is "Rate us" with no placeholder, while the Russian row names the
    // store. A new exception needs its key in the form "list[index]".
    const std::map<std::string, std::set<std::string>> ruPlaceholderOverrides = {
        {"wheelTexts[5]", {"%n", "%c"}},
        {"settingList[2]", {"%market"}},
    };
    // Texts the two sets share on purpose: the Cyrillic OK and the developer line.
    const std::set<std::string> sameOnPurpose = {"buttonTexts[4]", "settingList[6]"};

    // Lists become single entries with keys such as "wheelTexts[5]", so a failure names the exact
    // entry and the exceptions above can be looked up by the same key.
    std::map<std::string, std::string> enTexts, ruTexts;
    for (const auto& [name, list] : en.lists())
        for (size_t i = 0; i < list.size(); ++i) enTexts[name + "[" + std::to_string(i) + "]"] = list[i];
    for (const auto& [name, list] : ru.lists())
        for (size_t i = 0; i < list.size(); ++i) ruTexts[name + "[" + std::to_string(i) + "]"] = list[i];
    for (const auto& [name, text] : en.singles()) enTexts[name] = text;
    for (const auto& [name, text] : ru.singles()) ruTexts[name] = text;
    // With equal sizes, finding each English name in Russian is enough to prove that neither side
    // has an entry the other lacks.
    ASSERT_EQ(enTexts.size(), ruTexts.size());

    for (const auto& [name, english] : enTexts) {
        ASSERT_TRUE(ruTexts.count(name)) << name;
        const std::string& russian = ruTexts.at(name);
        // Accessors may return an empty text on purpose, so a gap on one side only is an error in
        // either direction.
        EXPECT_EQ(english.empty(), russian.empty()) << name;
        const auto expected =
            ruPlaceholderOverrides.count(name) ? ruPlaceholderOverrides.at(name) : placeholders(english);
        EXPECT_EQ(placeholders(russian), expected) << name << ": " << russian;
        // Two empty entries are equal by nature and would otherwise be reported as untranslated.
        if (!english.empty() && !sameOnPurpose.count(name)) {
            EXPECT_NE(english, russian) << name << " is not translated";
        }
    }
}

TEST(TextTables, TipsOfBothSetsShareIdsActionsAndSlots) {
    const EnProbe en;
    const RuProbe ru;
    // Indexes the rows by their first field. emplace refuses a key already present, so a repeated
    // id fails here instead of silently hiding a row.
    auto byId = [](const std::vector<app::AbstractTexts::TipRow>& rows) {
        std::map<std::string, app::AbstractTexts::TipRow> out;
        for (const auto& r : rows) EXPECT_TRUE(out.emplace(r.at(0), r).second) << "tip id twice: " << r.at(0);
        return out;
    };
    // These tips are matched by position, since both sets hold the same number in the same order.
    // The ordinary tips further down are matched by id, because the extra Russian rows shift the
    // positions.
    for (size_t i = 0; i < en.importantHelpTexts.size(); ++i) {
        const auto& e = en.importantHelpTexts[i];
        const auto& r = ru.importantHelpTexts[i];
        // Fields 0 and 3 do not depend on the language and must be identical. Field 1 is the text
        // and field 2 the button label, which may be empty only in both sets at once.
        EXPECT_EQ(e[0], r[0]);
        EXPECT_EQ(e[3], r[3]);
        EXPECT_EQ(placeholders(e[1]), placeholders(r[1])) << e[0];
        EXPECT_EQ(e[2].empty(), r[2].empty()) << e[0];
    }
    EXPECT_EQ(ru.importantHelpTexts[0][2], "Авторизация");
    EXPECT_EQ(ru.importantHelpTexts[3][2], "Game Center");
    EXPECT_EQ(ru.importantHelpTexts[4][2], "Оценить");
    EXPECT_NE(ru.importantHelpTexts[6][1].find("Колесе Толване"), std::string::npos);

    const auto enRows = byId(en.helpTexts);
    const auto ruRows = byId(ru.helpTexts);
    // Runs over the English rows only, so the rows that exist just in Russian are not reported as
    // unmatched.
    for (const auto& [id, row] : enRows) {
        ASSERT_TRUE(ruRows.count(id)) << id;
        const auto& r = ruRows.at(id);
        EXPECT_EQ(r.size(), row.size()) << id;
        EXPECT_EQ(r[3], row[3]) << id;
        // A fifth field marks a tip with a button, and only such a row carries a label in field 2.
        // A row of four fields must leave its label empty.
        if (row.size() == 5) {
            EXPECT_EQ(r[4], row[4]) << id;
            EXPECT_EQ(r[2], id == "30" ? "Зайти" : "Запустить") << id;
        } else {
            EXPECT_EQ(r[2], "") << id;
        }
        EXPECT_NE(r[1], row[1]) << id << " is not translated";
    }
    // The two rows only Russian has, in their places.
    EXPECT_EQ(ru.helpTexts[28][0], "37");
    // The neighbours are pinned as well, so the extra rows must follow ids 36 and 44 and not
    // merely exist somewhere.
    EXPECT_EQ(ru.helpTexts[27][0], "36");
    EXPECT_EQ(ru.helpTexts[36][0], "45");
    EXPECT_EQ(ru.helpTexts[35][0], "44");
    // The bytes C2 A0 are a no-break space in UTF-8, and an ordinary space follows it. An editor
    // that normalises spaces would break this entry.
    EXPECT_EQ(ru.helpTexts[28][1], "\"Азартные игры\" с французского означает\xC2\xA0 \"игра случая\".");
    EXPECT_EQ(ru.helpTexts[36][1], "Игра стоит свеч!");
    EXPECT_EQ(ru.helpTexts[28].size(), 4u);
    EXPECT_EQ(ru.helpTexts[36][3], "");
}

// A selection of entries that stand exactly as the product shows them.
TEST(TextTables, QuotedEntriesStandExactly) {
    const app::EnTexts en(storeEnvironment());
    const app::RuTexts ru(storeEnvironment());
    // The actual text is computed when the list is built; the position in the list, counted from
    // 0, is what a failure prints as its case number.
    struct Case {
        std::string actual;
        std::string expected;
    };
    // Placeholders such as %name, %c and %p stay in the expected texts because the caller fills
    // them. The two Russian rating titles show both variants: "6.1" gives the one with stars, "8"
    // the one without.
    const std::vector<Case> cases = {
        {en.getLoadText(0), "Creating pay table..."},
        {en.getUserDefaultName(), "Player"},
        {en.getAuthText(&InfoWindowType::SOCIAL_WELCOME_TYPE),
         "%name,\nyour progress is successfully synchronized with your account."},
        {en.getInfoTitleText(GameCoinsInfoWindowType::DIVIDE_500000), "You've won more than 500 000 credits!"},
        {en.getTournamentFinishWindowMotivationText(), "Don\u2019t worry. Tolvane will smile upon you\nindeed!"},
        {en.getRateTitle("5.0"), "Rate Tolvane Slots!\n\u2605\u2605\u2605\u2605\u2605"},
        {en.getSocialChoiceInfo(),
         "<p align='center'>The app won't use any your personal data<br>without your permission<br><font "
         "color='#0067FF'><u>Privacy Policy</u></font>.</p>"},
        {en.getTournamentRulesPageTitle(4), "Choose your favorite game and compete now! "},
        {ru.getSynchronisationText(&SynchronizationWindowType::PURCHASE), "Соединение с Google Play..."},
        {ru.getMainOfferButtonText(5), "Получите 5 кредитов\nза просмотр видео!"},
        {ru.getLowCreditBuyButtonText(), "Купить %c монет за %p"},
        {ru.getInviteLimitText(), "*Учитываются не более %n друзей"},
        {ru.getRateTitle("6.1"), "Оцените Tolvane Slots!\n\u2605\u2605\u2605\u2605\u2605"},
        {ru.getRateTitle("8"), "Оцените Tolvane Slots!"},
        {ru.getInviteText(), "Присоединяйся к своим друзьям в Tolvane Slots! Испытай свою удачу!"},
        {ru.getMainWheelButtonText(), "Колесо\nТолване"},
        {ru.getWheelButtonInLowCreditText(), "Крутить Колесо Толване"},
        {ru.getErrorTitleText(false), "Ошибка"},
        {ru.getErrorTitleText(true), "Ошибка"},
        {ru.getInfoTitleText(GameCoinsInfoWindowType::DIVIDE_800000), "Вы выиграли более 800\u00A0000 кредитов!"},
        {ru.getNumbersSeparator(), ","},
        {en.getNumbersSeparator(), "."},
        {en.getOkButtonLabel(), "\xD0\x9E\xD0\x9A"},
        {ru.getOkButtonLabel(), "\xD0\x9E\xD0\x9A"},
    };
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
    EXPECT_EQ(en.getInviteSearchDefaultTextSize(), 23);
    EXPECT_EQ(ru.getInviteSearchDefaultTextSize(), 23);
    // The digits are grouped with a no-break space so that the number is not split across lines;
    // an ordinary space would fail here.
    EXPECT_NE(ru.getInfoText(GameCoinsInfoWindowType::DIVIDE_500000).find("500\u00A0000"), std::string::npos);
    EXPECT_NE(ru.getInfoText(GameCoinsInfoWindowType::DIVIDE_800000).find("500\u00A0000"), std::string::npos);
}

TEST(TextTables, SupportAddressStandsBeforeTheUserIdInBothLanguages) {
    const std::string mail = "support@tolvane.example";
    const app::EnTexts en(storeEnvironment());
    const app::RuTexts ru(storeEnvironment());
    EXPECT_EQ(en.getAuthText(&InfoWindowType::MAIL_FAIL),
              "The email client is not configured on this device. To contact the developers, please email "
              "support@tolvane.example and include your user ID in the subject \u2013 [%id].");
    EXPECT_EQ(en.getPurchaseErrorServerText(),
              "Purchase error happened. To contact the developers, email at support@tolvane.example and sign your "
              "user ID in the subject \u2013 [%id].");
    // The Russian wording is left free. Only the order is fixed: the mail comes first and the user
    // id placeholder after it, as in English.
    for (const std::string& text : {ru.getAuthText(&InfoWindowType::MAIL_FAIL), ru.getPurchaseErrorServerText()}) {
        const auto at = text.find(mail);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_LT(at, text.find("[%id]")) << text;
    }
}

TEST(TextTables, EmptyEntriesOfTheInfoAndCoinsKinds) {
    const app::EnTexts en;
    const app::RuTexts ru;
    // The casts give both pointers the common base type, without which the braced list would have
    // no single element type to loop over.
    for (const app::AbstractTexts* set :
         {static_cast<const app::AbstractTexts*>(&en), static_cast<const app::AbstractTexts*>(&ru)}) {
        // Kinds are fixed objects passed by address, so a kind is recognised by its identity and
        // not by its contents.
        for (const auto* kind : {&InfoWindowType::PURCHASE_SUCCESS_TYPE, &InfoWindowType::OFFER_SUCCESS}) {
            EXPECT_EQ(set->getAuthTitle(kind), "") << set->getId();
            EXPECT_EQ(set->getAuthText(kind), "") << set->getId();
        }
        // A failed purchase has a title but no text of its own, while the 1000 coins window below
        // is the reverse, a text without a title. A window must accept either part being empty.
        EXPECT_NE(set->getAuthTitle(&InfoWindowType::PURCHASE_ERROR_TYPE), "");
        EXPECT_EQ(set->getAuthText(&InfoWindowType::PURCHASE_ERROR_TYPE), "");
        EXPECT_EQ(set->getInfoTitleText(GameCoinsInfoWindowType::DIVIDE_1000), "");
        EXPECT_NE(set->getInfoText(GameCoinsInfoWindowType::DIVIDE_1000), "");
        // Absent kinds give the empty text.
        EXPECT_EQ(set->getAuthTitle(nullptr), "");
        EXPECT_EQ(set->getAuthText(nullptr), "");
        EXPECT_EQ(set->getSynchronisationText(nullptr), "");
    }
    // Walks the full list of kinds, so a kind added later without a title in either language fails
    // here by name. The two skipped kinds are those whose titles are pinned as empty above.
    for (const auto* kind : InfoWindowType::values()) {
        if (kind == &InfoWindowType::PURCHASE_SUCCESS_TYPE || kind == &InfoWindowType::OFFER_SUCCESS) continue;
        EXPECT_NE(en.getAuthTitle(kind), "") << kind->getName();
        EXPECT_NE(ru.getAuthTitle(kind), "") << kind->getName();
    }
}

}  // namespace
