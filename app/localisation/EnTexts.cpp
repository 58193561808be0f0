/*
 * Fills the inherited text fields with English wording and supplies the few answers that depend on
 * English grammar. The constructor hands the environment to AbstractTexts first and then assigns
 * the fields; after that the const methods here only read them. Lists are read by position, so an
 * entry's place is its key, and lists that describe the same windows must keep the same length and
 * order. Placeholders such as %n or %id stay in the stored text and are filled when a text is
 * asked for, or later by the caller.
 */
#include "app/localisation/EnTexts.h"

#include <utility>

#include "app/localisation/Placeholders.h"

namespace app {

// The English texts, one literal list per field in index order. "\n" is a line break.
EnTexts::EnTexts(TextsEnvironment environment) : AbstractTexts(std::move(environment)) {
    // The fields belong to AbstractTexts, so they are assigned in the body and not in the
    // initialiser list. The base has to be complete by now, because supportMail() is called
    // further down. The environment parameter has been moved from and must not be read here.
    id = ID;

    loadTexts = {
        "Creating pay table...",
        "Filling the machines with coins...",
        "Starting slot machines...",
    };
    player = "Player";

    // By SynchronizationWindowType id.
    syncTexts = {
        "Connecting...",                      // AUTHORIZATION
        "Disconnecting...",                   // SOCIAL_EXIT
        "Connecting to server...",            // SERVER_INIT
        "Starting the game...",               // START_GAME
        "Connecting to %purchase_market...",  // PURCHASE
    };

    // By InfoWindowType id.
    infoWindowTitles = {
        "Log out",                      // SOCIAL_EXIT_TYPE
        "Welcome!",                     // SOCIAL_WELCOME_TYPE
        "Sorry",                        // SOCIAL_LOGIN_ERROR_TYPE
        "Sorry",                        // GUEST_LOGIN_ERROR_TYPE
        "Attention!",                   // GAME_RECONNECT_ERROR_TYPE
        "Feedback!",                    // MAIL_FAIL
        "Sorry",                        // PURCHASE_ERROR_TYPE
        "",                             // PURCHASE_SUCCESS_TYPE
        "Error",                        // GAME_CENTER_FAIL_LOGIN
        "No video is available",        // OFFER_FAIL
        "",                             // OFFER_SUCCESS
        "Attention!",                   // FACEBOOK_WARNING
        "Oops, something went wrong.",  // WHEEL_ERROR
    };
    // Parallel to infoWindowTitles, thirteen entries each, so index 5 joins "Feedback!" with the
    // mail text. Neighbouring literals without a comma form one string, as in index 4; a comma
    // between its halves would push the later texts under the wrong titles. Empty entries hold the
    // place of kinds that have no text here. The support address is joined in during construction,
    // while %name and %id stay for the caller.
    infoWindowTexts = {
        "Your progress will be synched \nif you connect again.",
        "%name,\nyour progress is successfully synchronized with your account.",
        "Unfortunately, connection has failed.\nPlease, try again later.",
        "Some mistake happened. \nPlease, try again later.",
        "Due to the Internet disconnection your session has changed. Bets and lines of a new session can differ "
        "from the previous ones.",
        "The email client is not configured on this device. To contact the developers, please email " + supportMail() +
            " and include your user ID in the subject – [%id].",
        "",
        "",
        "Game Center login error happened. Please, run Game Center and \nlog in with your account.",
        "Unfortunately, no video is\navailable at the moment.\nPlease, try again later.",
        "",
        "You need to allow access to Facebook account in app settings.",
        "Try again.",
    };

    // By GameCoinsInfoWindowType id.
    infoTitle = {
        "You've won more than 500 000 credits!",  // DIVIDE_500000
        "You've won more than 800 000 credits!",  // DIVIDE_800000
        "",                                       // DIVIDE_1000
    };
    // Same order as infoTitle. Index 2 has a body but an empty title, so an empty title does not
    // mean that the window has nothing to say. The limits are written into the wording and are not
    // placeholders, so a change of the credit rule in code needs a change here too.
    gameCoinsInfoText = {
        "As long as you have more than 500,000 credits, your credits are divided between the main (in the slot) and "
        "the backup (above) accounts. If your main account drops below 1000 credits, it is automatically "
        "replenished from the backup account.",
        "The credits from your main account exceeding 500 000 will be transferred to the backup account to be used "
        "in the future as needed.",
        "You have less than 1000 credits on your main account. So it's the right time to use credits from your "
        "backup account. They have already exceeded to be used. \n\nGood luck!",
    };

    // Positions 0 and 1 correspond to false and true of the serverError flag in getErrorTitleText
    // and getErrorMessageText. errorTexts keeps the same order.
    errorTitles = {
        "Connection error",  // no connection
        "Error",             // server error
    };
    errorTexts = {
        "No connection or a weak signal.\nPlease, try later.",
        "Sorry, the service is temporary unavailable. Try again later.",
    };
    duplicateOpenTitle = "Attention!";
    // The three literals join into one text; the space at the end of the first two keeps the words
    // apart at the joins.
    duplicateOpenText =
        "You may not play on two different devices at the same time. The game has already been started on a "
        "different device. Would you like to start that game on this device?";
    // Error comes before play here, whereas ILanguageTexts declares the play getter before the
    // error getter. Follow this order, not the declaration order, when editing the entries.
    loadSlotWindow = {
        "Please wait. Loading",              // loading
        "An error has occurred. Try again",  // error
        "Play",                              // play
        "Repeat",                            // repeat
    };

    infoCheckText = "Do not show again";
    successText = "Congratulations!";
    // Two halves of one message, asked for one at a time through getSuccessPaymentTexts. Neither
    // half has a space at its edges, so whoever puts them together has to supply the gap.
    // successOfferTexts is split the same way.
    successPaymentTexts = {"You purchased", "for %n"};
    successOfferTexts = {"You got", "for video watching."};
    // Joined once during construction, so it holds the address known at that moment, while %id is
    // still open. defaultErrorPurchaseText has neither an address nor a placeholder and can be
    // shown as it stands.
    purchaseErrorText = "Purchase error happened. To contact the developers, email at " + supportMail() +
                        " and sign your user ID in the subject – [%id].";
    defaultErrorPurchaseText = "Purchase error happened.";

    // Eight labels in the order of the interface's getters from getShopButtonLabel to
    // getAuthButtonLabel. Exit stands before cancel; swapping the two would put "Log out" on a
    // cancel button.
    buttonTexts = {
        "Shop",           // shop
        "Collect bonus",  // bonus
        "Start",          // launch
        "Retry",          // retry
        "ОК",             // OK, in Cyrillic letters
        "Log out",        // exit
        "Cancel",         // cancel
        "Connect",        // authorization
    };

    // The position is the row given to getSettingListTexts. The sixth row leaves %v and %id to the
    // caller; the last is nothing but %developer, which the set fills itself.
    settingList = {
        "Sound effects",
        "Bonus notifications",
        "Rate us",
        "Contact us",
        "Terms of use and \nPrivacy policy",
        "Version: %v\nuser ID: %id",
        "%developer",
    };

    saleLabel = "Sale";
    bonusLabel = "Bonus";
    // %n is the number and %c the noun after it: 50 reads "Get FREE 50 credits for watching
    // video!", while 1 needs "credit", the choice that creditsValues makes. mainOfferLabel has the
    // same wording but is a field of its own, so the two can differ.
    offerLabel = "Get FREE %n %c for watching video!";
    mainOfferLabel = "Get FREE %n %c for watching video!";
    saleTimerLabel = "Sale!";
    lowCreditTitle = "Add credits!";
    lowCreditText = "You are short of credits to continue playing at the current bet.";
    lowCreditWheelButton = "Spin Wheel of Tolvane";
    // Here %c is the amount, because the noun is already written out, whereas in offerLabel the
    // same mark stands for the noun. Filling both the same way would give "Buy credits credits".
    lowCreditBuyButton = "Buy %c credits for %p";
    localNotificationActionLabel = "Collect bonus";

    // Variant 0 for system versions below 7, variant 1 from 7.
    rateTitles = {
        "Rate Tolvane Slots!\n★★★★★",
        "Would you like to rate Tolvane Slots?",
    };
    // In variant 0 the title already carries the stars, so the text is empty. In variant 1 the
    // title asks the question and this text carries the stars.
    rateTexts = {
        "",
        "Your five stars ★★★★★ inspire us to bring you new exciting opportunities!",
    };
    // The outer position is the variant, the inner one the button: 0 later, 1 rate, 2 refuse. The
    // rows are equal in English, but both must exist because the version selects the row.
    rateButtons = {
        {"Remind me later", "Rate now", "Do not rate"},
        {"Remind me later", "Rate now", "Do not rate"},
    };

    socialChoiceTitle = "Authorization";
    socialChoiceText = "Connect to social network.";
    socialChoiceAuthorizationText = "Log in to get Bonus:";
    // This is HTML, so it needs a text field that reads tags, and the br tag breaks lines instead
    // of "\n". The look of a link comes from colour and underline; the markup holds no address to
    // open.
    socialChoiceInfo =
        "<p align='center'>The app won't use any your personal data<br>without your permission<br>"
        "<font color='#0067FF'><u>Privacy Policy</u></font>.</p>";

    // The first nine follow the interface's wheel getters from getWheelStartButtonLabel to
    // getWheelDayLimitText. getWheelRestTryCountText reads index 5 by number, so an entry inserted
    // before it would make that method fill the wrong sentence. In that entry %s is the plural
    // ending.
    wheelTexts = {
        "Spin!",
        "Free spin",
        "for %p",
        "Win",
        "Total",
        "You can spin %n more time%s",
        "Prizes on the\nWheel were increased!",
        "Processing request...",
        "You have used\nall attempts.\nCome back tomorrow!",
        "Spin more!",
    };
    wheelBtnLabel = "Wheel of\nTolvane";

    // Ten entries follow the getters from getInviteButtonText to getInviteSearchDefaultText, and
    // the eleventh goes with getInviteWindowNotFriend. The invitation message itself is kept apart
    // in inviteTextMessage.
    inviteTexts = {
        "Invite Friends",
        "Get bonus",
        "*Is given for no more than %n friends",
        "Add",
        "Next bonus in:",
        "Invite friends and get for each",
        "My friends",
        "Choose all",
        "Invite",
        "Find your friend",
        "We did not find your friends.",
    };
    friendBonusBtnLabel = "Friends\nbonus";
    inviteTextMessage = "Join your friends in Tolvane Slots! Try your luck!";

    tournamentHistoryBtnLabel = "Tournament\nhistory";
    tournamentRulesBtnLabel = "Tournament\nrules";
    // "Prize" stands at index 2 and again at index 6 because the interface has two getters for it.
    // Dropping one would shift the entries behind it.
    tournamentHistoryWindows = {
        "My wins", "Tournaments winners", "Prize", "Place", "Date", "Player", "Prize", "Empty",
    };
    // Indexes 2 and 3 enclose the place the player reached, so they have to be translated as one
    // phrase with a number in the middle.
    tournamentFinishWindows = {
        "Tournament is finished!",
        "Back to the current tournaments",
        "You took",
        "place!",
        "Your prize:",
        "Don’t worry. Tolvane will smile upon you\nindeed!",
        "Back to game",
    };
    // Indexes 9 and 10 are the two forms behind the capitalised flag of
    // getTournamentPanelPlaceText.
    tournamentPanel = {
        "Tournament with this slot will start soon",
        "Remind me\nabout start",
        "Current\ntournaments",
        "Prize",
        "More>>",
        "<<Back",
        "All\nprizes",
        "TOP\nplayers",
        "Change\nslot",
        "Place",
        "place",
        "pt.",
    };
    tournamentStartWindows = {
        "Tournament has started!",
        "Hurry up to take the first place!",
        "To the tournament",
    };
    // Same words as index 1 of tournamentPanel, but on one line. A change of wording in one
    // probably belongs in the other.
    rememberButtonLabel = "Remind me about start";
    // The outer position is the page, and each page is a title with its lines. The first four
    // pages have three lines and the last has one, so a reader has to go by the size of the list.
    tournamentRulesTexts = {
        {"Why compete in Tournaments?",
         {"Add excitement to every spin and win even more coins!", "Prize pools always increase!\n ",
          "It's free to enter!\n "}},
        {"Competing in a tournament",
         {"Play any game included in a tournament and you're competing!",
          "Spin and win to get points and increase your tournament rank!",
          "More players +  Higher bets = bigger prize pool"}},
        {"Tournaments",
         {"Check out all available tournaments in the tournament arena", "Some tournaments include multiple games",
          "See you rank on the tournament panel"}},
        {"Winning a tournament",
         {"Each tournament has several winners and one grand prize winner",
          "Your balance is automatically updated with your winnings",
          "Your tournament wins appear in the history tab"}},
        {"Choose your favorite game and compete now! ", {"Tournaments"}},
    };

    avatarsChoiceWindows = {"Choose image:", "Choose", "Reset"};
    gameCenterWindows = {"Achievements", "Leaderboard"};

    // Menu tips: id, text, button label, link action, and for "slot" the server slot id.
    importantHelpTexts = {
        {"1", "Connection to social network allows keeping your progress safe!", "Connect", "social_connect"},
        {"2", "The more lines, the more combinations!", "", ""},
        {"3", "Start risk game to multiply your win!", "", ""},
        {"4", "Compete with other players in Game Center!", "Game Center", "game_center"},
        {"5", "Enjoy Tolvane Slots?! Then, rate us in %market!", "Rate", "app_store"},
        {"6", "Don't lose an opportunity to get bonus!", "", ""},
        {"52", "One Free spin per day in Wheel of Tolvane.", "", "view_only_wheel"},
    };
    // Ids are names, not positions: 21, 26, 37 and 45 are not used, and 52 sits in
    // importantHelpTexts. Give a new tip an unused id and do not renumber, because analytics names
    // tips by id. A "slot" row needs the fifth value, as in tip 13, which opens slot 7; the other
    // rows omit it. Several tips may lead to one slot, as 20, 30 and 48 do with slot 15.
    helpTexts = {
        {"7", "Zantrova is leading among the classic slot machines.  \nClassic is always trendy!", "", ""},
        {"8", "Set the bet and number of lines before start!", "", ""},
        {"9", "Auto play is at your service in each slot machine!", "", ""},
        {"10", "Find all the possible combinations in HELP!", "", ""},
        {"11", "WILD symbol substitutes other symbols \nand forms win combinations!", "", ""},
        {"12", "Exciting Bramblo has a high percentage of return!", "Run", "slot", "1"},
        {"13", "Don't let the opportunity slip! \nTry free games in Tazzeli 2!", "Run", "slot", "7"},
        {"14", "Enjoy two bonus games in Vorrick!", "Run", "slot", "8"},
        {"15", "Two bonus games are waiting for you in Skarnel and Skarnel 2!", "Run", "slot", "13"},
        {"16", "Enjoy the game!", "", ""},
        {"17", "Have you tried the unusual gainful bonus game in Tazzeli?", "Run", "slot", "6"},
        {"18", "Have luck today!", "", ""},
        {"19", "Zantrova is an example of quality!", "", ""},
        {"20", "Conquer the mountain peaks in the Zelpaton bonus game!", "Run", "slot", "15"},
        {"22", "Don't forget to collect bonus!", "", ""},
        {"23", "Pellidor is incredibly gambling!", "Run", "slot", "9"},
        {"24", "A game of chance result depends on luck!", "", ""},
        {"25", "Gambling is exciting!", "", ""},
        {"27", "Slot machine is a favorite amusement of many gamblers!", "", ""},
        {"28", "Chasing the luck, don't forget to collect the bonus!", "", ""},
        {"29", "Play and win!", "", ""},
        {"30", "Paton asks in to tea. \nDrop in to Zelpaton!", "Drop in", "slot", "15"},
        {"31", "Missing thrills?! \nRun the Quasmo slot machine!", "Run", "slot", "2"},
        {"32", "Need more hazard? \nWelcome Ostravin slot machine!", "Run", "slot", "14"},
        {"33", "Slot machines are waiting for you!", "", ""},
        {"34", "Life is a game!", "", ""},
        {"35", "What's the time? \nIt's time to take your win!", "", ""},
        {"36", "Slot machine is a favorite place of rest of many players!", "", ""},
        {"38", "Bonus game is coming soon!", "", ""},
        {"39", "Luck favors you!", "", ""},
        {"40", "Looking for something new? \nTry the Cindravo slot machine!", "Run", "slot", "4"},
        {"41", "Sea adventure lovers, have you tried the winnings of Skarnel slot?", "Run", "slot", "3"},
        {"42", "Mirrowin is a cozy bar for fans to play.", "Run", "slot", "12"},
        {"43", "Tolvane Slots is for those who appreciate originality and novelty in play.", "", ""},
        {"44", "Spend time with excitement!", "", ""},
        {"46", "You can always try your luck in Cindravo 2!", "Run", "slot", "16"},
        {"47", "Don't miss the sales! Keep up to date!", "", ""},
        {"48", "Admire the mountains? Like risk? \nZelpaton is created for you!", "Run", "slot", "15"},
        {"49", "Try your luck! \nStart your game right now!", "", ""},
        {"50", "Don't be afraid to take risk. \nLuck favors the bold!", "", ""},
        {"51", "Start a game of chance! \nBring more excitement in your life!", "", ""},
    };
}

// The line count is left unnamed because English does not need it: "line" and "lines" are separate
// names with their own labels. The name is passed on even when absent, and replaceButtonName
// decides the answer.
std::optional<std::string> EnTexts::replaceZantrovaButtonText(const std::optional<std::string>& name, uint32_t) const {
    // Static, so the table is built on the first call and then shared by all objects. It is const
    // afterwards, so later calls only read it.
    static const std::map<std::string, std::string> kLabels = {
        {"line", "Line"}, {"lines", "Lines"},   {"help", "Help"}, {"auto", "Auto play"},  {"start", "START"},
        {"bet", "Bet"},   {"max", "MAX bet"},   {"box", "Box"},   {"trolley", "Trolley"}, {"hive", "Hive"},
        {"rope", "Rope"}, {"cover", "Cover"},   {"safe", "Safe"}, {"left", "Left"},       {"right", "Right"},
        {"oven", "Oven"}, {"chest", "Chest"},   {"card", "Card"}, {"can", "Can"},         {"take", "Take"},
        {"risk", "Risk"}, {"dealer", "Dealer"}, {"path", "Path"},
    };
    return replaceButtonName(name, kLabels);
}

std::string EnTexts::getWheelRestTryCountText(uint32_t count) const {
    // 3 gives "You can spin 3 more times" and 1 gives "You can spin 1 more time". The inserted
    // digits cannot contain "%s", so this step does not disturb the next one.
    std::string text = replaceFirst(entry(wheelTexts, 5), "%n", std::to_string(count));
    // The mark has to disappear in the singular as well, so it is replaced with an empty text and
    // not skipped.
    return replaceFirst(std::move(text), "%s", count > 1 ? "s" : "");
}

// Returns the noun alone, without the number. The points arrive as text, so wholeNumber converts
// them before the comparison: "1" gives "point", "25" gives "points".
std::string EnTexts::getTournamentPanelPointsText(const std::string& points) const {
    return wholeNumber(points) <= 1 ? "point" : "points";
}

// Exactly 1 takes the singular; 0, 2 and negative counts take the plural.
std::string EnTexts::creditsValues(int32_t count) const { return count == 1 ? "credit" : "credits"; }

}  // namespace app
