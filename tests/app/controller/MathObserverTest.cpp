// The lobby's observer of the math socket: slot states, win and line count read from the lines
// passing the socket, and text after the last line end kept until it ends.
#include <gtest/gtest.h>

#include "app/controller/GameControllerData.h"
#include "app/view/zantrova/IZantrovaApi.h"
#include "app/view/zantrova/QuibloSocket.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"

namespace {

using app::SlotState;

// Raw socket text goes into a bare GameControllerData, and the tests compare the slot-state
// changes it reports and the win and line count it then holds. Reports writes down a notification
// as "old>new", so a whole sequence can be compared at once. Text acts when its newline arrives,
// so the outcome depends on how a line is split over calls and on their order. The last test needs
// no observer: it checks a static rule against a stub host.
struct Reports : app::IChangeSlotStateListener {
    std::vector<std::string> seen;
    void onChange(const SlotState& o, const SlotState& n) override { seen.push_back(o.name() + ">" + n.name()); }
};

// The state base alone: the session parts come with the controller.
struct Observer : app::GameControllerData {
    using app::GameControllerData::GameControllerData;
    bool hasFriends() const override { return false; }
    std::string getUserId() const override { return ""; }
};

class MathObserver : public ::testing::Test {
protected:
    // The order of these members matters: the loop is built on the clock and data takes the loop's
    // address, so each must come after what it uses.
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    Observer data{&loop};
    Reports reports;
    void SetUp() override { data.addChangeSlotStateListener(&reports); }
};

TEST_F(MathObserver, EachCommandReportsItsState) {
    struct Case {
        const char* line;
        const char* report;  // "" for none
    };
    // The number after a command can decide the outcome: FGMS 2 reports FREE_SPINS but FGMS 0
    // nothing, and BNSO 0 goes back to MAIN_GAME while BNSO 1 does not. For GALL the first field
    // picks the state: 1 gives RISK_GAME, 7 gives no report.
    const std::vector<Case> cases = {
        {"RISK", "RISK_GAME"},
        {"BONS", "BONUS_GAME"},
        {"SBNS", "SUPER_BONUS_GAME"},
        {"BNSL", "SECOND_BONUS_GAME"},
        {"ERRO 3", "MESSAGE"},
        {"FGMS 2", "FREE_SPINS"},
        {"FGMS 0", ""},
        {"BNSO 1", ""},
        {"BNSO 0", "MAIN_GAME"},
        {"ENDR", "MAIN_GAME"},
        {"TAKE", "MAIN_GAME"},
        {"GTRE", "MAIN_GAME"},
        {"GALL 1 500 0", "RISK_GAME"},
        {"GALL 7 0 0 0 5", ""},
        {"GETW 5", ""},
        {"PING 1a", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        reports.seen.clear();
        // The rows share one observer, so the state left by one row is where the next begins; it
        // has to be read again for each.
        const std::string before = data.getLastGameState().name();
        data.parseSocketDataIn(std::string(c.line) + "\n");
        if (std::string(c.report).empty()) {
            EXPECT_TRUE(reports.seen.empty());
            EXPECT_EQ(data.getLastGameState().name(), before);
        } else {
            EXPECT_EQ(reports.seen, (std::vector<std::string>{before + ">" + c.report}));
            EXPECT_EQ(data.getSlotState().name(), c.report);
        }
    }
}

// GALL carries the win in its third field and the line count in its fifth: "0 100 20 1 9" gives 20
// and 9. It reports even when the state stays MAIN_GAME.
TEST_F(MathObserver, GallSetsWinAndLinesFromFiveFieldsAndTakeClearsTheWinAfterItsReport) {
    data.parseSocketDataIn("GALL 0 100 20 1 9\nRIS");
    EXPECT_EQ(data.getSlotWin(), 20);
    EXPECT_EQ(data.getLastLineCount(), 9);
    EXPECT_EQ(reports.seen, (std::vector<std::string>{"MAIN_GAME>MAIN_GAME"}));
    // Records the win a listener sees while it is being told. The value after the call could not
    // show whether TAKE clears the win before or after its report.
    struct WinDuringReport : app::IChangeSlotStateListener {
        app::GameControllerData* d;
        std::vector<int32_t> wins;
        void onChange(const SlotState&, const SlotState&) override { wins.push_back(d->getSlotWin()); }
    } probe;
    probe.d = &data;
    data.addChangeSlotStateListener(&probe);
    data.parseSocketDataIn("K\nGALL 7 0 0 0 5\n");  // the kept "RIS" ends as RISK, then a GALL of five fields
    EXPECT_EQ(data.getSlotWin(), 0);
    EXPECT_EQ(data.getLastLineCount(), 5);
    data.parseSocketDataIn("GALL 0 1 40 1 9\nTAKE\nTAKE\n");
    // RISK still sees 20, GALL stores 40 before it reports, the first TAKE reports 40 and then
    // clears it, and the second sees 0. GALL 7 adds no entry because it reports nothing.
    EXPECT_EQ(probe.wins, (std::vector<int32_t>{20, 40, 40, 0}));
    EXPECT_EQ(data.getSlotWin(), 0);
}

TEST_F(MathObserver, AnUnfinishedLineIsKeptUntilItsEndArrives) {
    data.parseSocketDataIn("GA");
    EXPECT_TRUE(reports.seen.empty());
    data.parseSocketDataIn("LL 2 0 300 1 7");
    EXPECT_TRUE(reports.seen.empty());
    data.parseSocketDataIn("\n");
    EXPECT_EQ(reports.seen, (std::vector<std::string>{"MAIN_GAME>BONUS_GAME"}));
    EXPECT_EQ(data.getSlotWin(), 300);
    EXPECT_EQ(data.getLastLineCount(), 7);
    // Several lines in one read, in order.
    reports.seen.clear();
    data.parseSocketDataIn("RISK\nBONS\nENDR\n");
    EXPECT_EQ(reports.seen,
              (std::vector<std::string>{"BONUS_GAME>RISK_GAME", "RISK_GAME>BONUS_GAME", "BONUS_GAME>MAIN_GAME"}));
}

TEST_F(MathObserver, AnEndlessLineIsDroppedPastItsBound) {
    // The text is 14 characters over the bound, so it is discarded. The newline of the next call
    // merely ends it, and RISK after it is read as usual.
    data.parseSocketDataIn("GALL 2 0 9 1 9" + std::string(rt::LineFramer::kDefaultMaxLine, ' '));
    data.parseSocketDataIn("\nRISK\n");
    EXPECT_EQ(reports.seen, (std::vector<std::string>{"MAIN_GAME>RISK_GAME"}));
    EXPECT_EQ(data.getSlotWin(), 0);
}

// Connecting must empty the kept text of both directions. If "SETL 4" survived, the lone newline
// sent later would complete it and the incoming SETL would set 4 instead of leaving 2.
TEST_F(MathObserver, ANewConnectionForgetsTheUnfinishedLinesOfTheOld) {
    data.parseSocketDataIn("RI");
    data.parseSocketDataOut("SETL 4");
    data.onSocketConnect();
    data.parseSocketDataIn("SK\nGETL 2\n");
    data.parseSocketDataOut("\n");
    data.parseSocketDataIn("SETL\n");
    EXPECT_TRUE(reports.seen.empty());      // "SK" is no command: the "RI" before it belonged to the old link
    EXPECT_EQ(data.getLastLineCount(), 2);  // nor was "SETL 4" ever sent whole
}

// An incoming SETL takes the count from the last SETL sent out and ignores its own number, so
// "SETL 1" gives 3. GETL uses its own number, and one that cannot be read, such as "x", gives 0.
TEST_F(MathObserver, SetlTakesTheLineCountLastSentOnlyOnceOneWasSent) {
    data.parseSocketDataIn("GETL 5\n");
    data.parseSocketDataIn("SETL\n");
    EXPECT_EQ(data.getLastLineCount(), 5);
    data.parseSocketDataOut("SETL 3\n");
    EXPECT_EQ(data.getLastLineCount(), 5);
    data.parseSocketDataIn("SETL 1\n");
    EXPECT_EQ(data.getLastLineCount(), 3);
    data.parseSocketDataIn("GETL x\n");
    EXPECT_EQ(data.getLastLineCount(), 0);
}

TEST_F(MathObserver, TheOneMathSocketObservesThroughTheLobby) {
    app::QuibloSocket& socket = data.getMathSocket();
    EXPECT_EQ(&socket, &data.getMathSocket());
    EXPECT_EQ(socket.getSocketListener(), &data);
}

TEST(SlotStateRules, KeepAwakeOnlyInTheLongGamesOfThreeMachines) {
    struct Host : app::IZantrovaApi {
        int getCurrentGameId() const override { return -1; }
        bool isAutoPlay() const override { return false; }
        void setAutoPlay(bool) override {}
        void setMute(bool) override {}
        rt::Clip& getDisplayObject() override { throw std::logic_error("none"); }
        app::QuibloButtons* getButtons() const override { return nullptr; }
        void addButtonListener(app::IZantrovaButtonChangeListener*) override {}
        void setClientId(int64_t, const std::string&, const std::string&, int64_t) override {}
        void setGameWithId(int, const std::string&, app::ISetGameListeners*) override {}
        bool isValidGameId(int) const override { return true; }
        bool isLoadedGameToDevice(int, const std::string&) override { return true; }
        bool isInternalGame(int) const override { return true; }
    } host;
    using D = app::GameControllerData;
    // The stub answers alike for whatever id it is asked about, so the results differ by the id
    // and state passed in: 2 stays awake in the bonus game but not in free spins, and 12 not even
    // in the bonus game.
    EXPECT_TRUE(D::isNeedNotSleep(2, SlotState::BONUS_GAME, host));
    EXPECT_FALSE(D::isNeedNotSleep(2, SlotState::FREE_SPINS, host));
    EXPECT_TRUE(D::isNeedNotSleep(3, SlotState::FREE_SPINS, host));
    EXPECT_TRUE(D::isNeedNotSleep(10, SlotState::BONUS_GAME, host));
    EXPECT_FALSE(D::isNeedNotSleep(12, SlotState::BONUS_GAME, host));
}

}  // namespace
