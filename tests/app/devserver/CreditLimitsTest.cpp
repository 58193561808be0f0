// The application server's division of a large account into the machines' main account and
// the top panel's backup, and the "C" line that tells the lobby.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devserver/ApplicationServer.h"

namespace {

using devserver::ApplicationServer;
using devserver::User;

// The thresholds differ by state. An undivided account divides only above 500000; once divided, it
// is left alone from 1000 to 800000, so small wins and losses cause no transfers.
TEST(CreditLimits, TheDivisionBeginsAboveFiveHundredThousandMovesAtItsLimitsAndEndsWithTheBackup) {
    struct Case {
        const char* what;
        int64_t credit, backup;
        bool divided;
        int64_t creditAfter, backupAfter;
        bool dividedAfter;
        std::vector<std::string> lines;
    };
    // An "F" line gives the amount moved out of the main account and the main account afterwards.
    // With 800001 and a backup of 10, 300001 moves, leaving 500000 and 300011. With 991, the
    // missing 499009 is drawn from the backup, hence the minus sign. A backup of 300 cannot cover
    // that, so all of it moves, giving 1291 and ending the division. The first division reports 0
    // whatever it moved.
    const Case cases[] = {
        {"a small account", 51031, 0, false, 51031, 0, false, {}},
        {"just at the limit", 500000, 0, false, 500000, 0, false, {}},
        {"just past it", 500090, 0, false, 500000, 90, true, {"F0|500000"}},
        {"far past it", 2000000, 0, false, 500000, 1500000, true, {"F0|500000"}},
        {"divided, in between", 600000, 50, true, 600000, 50, true, {}},
        {"divided, at the upper limit", 800000, 50, true, 800000, 50, true, {}},
        {"divided, over the upper limit", 800001, 10, true, 500000, 300011, true, {"F300001|500000"}},
        {"divided, under the lower limit", 991, 600000, true, 500000, 100991, true, {"F-499009|500000"}},
        {"divided, at the lower limit", 1000, 600000, true, 1000, 600000, true, {}},
        {"the last of the backup", 991, 300, true, 1291, 0, false, {"F-300|1291"}},
        {"an empty backup", 400000, 0, true, 400000, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        User u;
        u.credit = c.credit;
        u.backup = c.backup;
        u.divided = c.divided;
        EXPECT_EQ(ApplicationServer::applyCreditLimits(u), c.lines);
        EXPECT_EQ(u.credit, c.creditAfter);
        EXPECT_EQ(u.backup, c.backupAfter);
        EXPECT_EQ(u.divided, c.dividedAfter);
        EXPECT_EQ(u.credit + u.backup, c.credit + c.backup) << "a move keeps every credit";
    }
}

TEST(CreditLimits, TheCreditLineShowsTheWholeCreditOrTheBackupAndTheMainAccount) {
    struct Case {
        int64_t credit, backup;
        bool divided, bonus, offer;
        const char* line;
    };
    // A divided account shows its backup first and the main account second; an undivided one shows
    // its credit and 0. Negative credit is shown as 0. The flags go by position, so an offer
    // without a bonus needs an "F" before its "T".
    for (const Case& c :
         {Case{51031, 0, false, false, false, "C51031|0"}, Case{500000, 90, true, false, false, "C90|500000"},
          Case{-5, 0, false, false, false, "C0|0"}, Case{700, 0, false, true, false, "C700|0|T"},
          Case{700, 0, false, false, true, "C700|0|F|T"}}) {
        User u;
        u.credit = c.credit;
        u.backup = c.backup;
        u.divided = c.divided;
        EXPECT_EQ(ApplicationServer::creditLine(u, c.bonus, c.offer), c.line);
    }
}

}  // namespace
