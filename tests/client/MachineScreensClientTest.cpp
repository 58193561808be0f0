// A player on each built-in machine, through the automation channel against the dev server:
// risks a win card by card, takes it, reads the help pages and watches the message strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/server/AppServer.h"
#include "devserver/SlotMath.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {
namespace {

using nlohmann::json;

struct Title {
    const char* name;
    int id;            // the slot host's id
    const char* word;  // the machine's design on the server
    int pages;
};

const Title kTitles[] = {
    {"BB", 0, "BRAMBLO", 5},  {"TZ", 2, "TAZZELI", 5},   {"VC", 4, "VORRICK", 6},
    {"PD", 5, "PELLIDOR", 5}, {"OT", 12, "OSTRAVIN", 5},
};

constexpr const char* kColumn = "MainPanelView/mainSprite/gameButtonsPanel/";

class MachineScreensClient : public LobbyClientTest, public ::testing::WithParamInterface<Title> {
protected:
    uint64_t connection = 0;
    std::string publicKey;

    // The dev server again, now signing the downloaded machines with the development key pair.
    void SetUp() override {
        LobbyClientTest::SetUp();
        std::ifstream in(artDir() / "../../config/dev.json");
        const json dev = json::parse(in, nullptr, false);
        ASSERT_TRUE(dev.is_object());
        publicKey = dev["modules"]["public_key"].get<std::string>();
        server.reset();
        devserver::DevServerOptions options;
        options.vendorSecret = servertest::kSecret;
        options.modulesPrivateKey = dev["modules"]["private_key"].get<std::string>();
        server = std::make_unique<devserver::DevServer>(loop, options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
        app::AppServer::configure(server->restBaseUrl(), server->paymentBaseUrl(), servertest::kSecret);
    }
    // The client as the fixture makes it, knowing the key of the downloaded machines.
    void startClientWithModules() {
        rt::Settings s = settings();
        s.set("modules.public_key", publicKey);
        loadingObject = std::make_unique<app::Preloader>(headless(), s, options());
        pulse.tick();
        client = loadingObject->application();
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(client->hasSlotArt());
        attachAutomation();
    }
    // The design of the machine the server plays, named by the session's opening word.
    const devserver::SlotDesign& design() const {
        const auto lines = server->math().linesOf(connection, true);
        std::string word = GetParam().word;
        if (!lines.empty() && lines.front().rfind("OPEN ", 0) == 0)
            word = lines.front().substr(5, lines.front().find(' ', 5) - 5);
        return devserver::SlotDesign::forGame(word);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.advance(17);
            pulse.tick();
        }
    }
    // Frames, a few at a time, until the condition holds (the tree is too big to read every frame).
    bool framesUntil(const std::function<bool()>& done, int step = 8) {
        return pump([&] {
            frames(step);
            return done();
        });
    }
    json slot() { return state()["slot"]; }
    int screen() {
        const json s = slot();
        return s.is_object() ? s["screen"].get<int>() : -99;
    }

    // The classic layer's node of that name (depth first) and its path.
    static const json* find(const json& node, const std::string& name, std::string& path, const std::string& at) {
        const std::string here = at.empty() ? node.value("name", std::string("#")) : at;
        if (node.value("name", std::string()) == name) {
            path = here;
            return &node;
        }
        if (!node.contains("children")) return nullptr;
        const json& kids = node["children"];
        for (size_t i = 0; i < kids.size(); ++i) {
            const std::string n = kids[i].value("name", std::string());
            if (const json* f = find(kids[i], name, path, here + "/" + (n.empty() ? "#" + std::to_string(i) : n)))
                return f;
        }
        return nullptr;
    }
    json classic() { return command({{"cmd", "tree"}, {"layer", "classic"}})["tree"]; }
    // A clip under the machine's clip (names from the screen down, "/" between them).
    std::optional<json> node(const std::string& names, std::string* pathOut = nullptr) {
        const json tree = classic();
        std::string path;
        const json* n = &tree;
        std::string at;
        size_t start = 0;
        while (start <= names.size()) {
            const size_t end = names.find('/', start);
            const std::string part = names.substr(start, end == std::string::npos ? std::string::npos : end - start);
            n = find(*n, part, path, at);
            if (!n) return std::nullopt;
            at = path;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        if (pathOut) *pathOut = path;
        return *n;
    }
    std::string label(const std::string& names) {
        const auto n = node(names);
        return n ? n->value("label", std::string()) : std::string();
    }
    int frameOf(const std::string& names) {
        const auto n = node(names);
        return n ? n->value("frame", 0) : 0;
    }
    // What a digit display's glyphs show, leftmost place first.
    std::string digits(const std::string& names, int places) {
        const auto n = node(names);
        if (!n) return "<none>";
        std::string s;
        for (int p = places; p >= 1; --p) {
            std::string unused;
            const json* g = find(*n, "num" + std::to_string(p), unused, "x");
            const int f = g ? g->value("frame", 0) : 0;
            s += f == 11 ? ' ' : f == 12 ? '?' : f >= 1 && f <= 10 ? static_cast<char>('0' + f - 1) : '!';
        }
        return s;
    }
    static std::string right(int64_t v, size_t cells) {
        const std::string s = std::to_string(v);
        return s.size() >= cells ? s : std::string(cells - s.size(), ' ') + s;
    }

    // A column button by its name, tapped as a finger would once it has slid into its place.
    json tapColumn(const std::string& button) {
        json a;
        for (int i = 0; i < 120; ++i) {
            a = command({{"cmd", "tap"}, {"path", std::string(kColumn) + button}});
            if (a["ok"] == true) break;
            frames(1);
        }
        frames(1);
        return a;
    }
    // A column button's label and the texts drawn in its looks, as the tree gives them.
    std::pair<std::string, std::vector<std::string>> columnShows(const std::string& button) {
        const json t = command({{"cmd", "tree"}, {"layer", "gpu"}})["tree"];
        std::string unused;
        const json* b = find(t, button, unused, "");
        if (!b) return {"<none>", {}};
        std::vector<std::string> texts;
        std::function<void(const json&)> collect = [&](const json& n) {
            if (n.contains("text")) texts.push_back(n["text"].get<std::string>());
            if (n.contains("children"))
                for (const json& c : n["children"]) collect(c);
        };
        collect(*b);
        return {b->value("label", std::string("<no label>")), texts};
    }
    bool columnEnabled(const std::string& button) {
        const json t = command({{"cmd", "tree"}, {"layer", "gpu"}})["tree"];
        std::string unused;
        const json* b = find(t, button, unused, "");
        return b && b->value("enabled", false) && b->value("visible", false);
    }
    size_t sent(const std::string& line) {
        size_t n = 0;
        for (const auto& l : server->math().linesOf(connection, true)) n += l == line;
        return n;
    }
    void snapshot(const std::string& what) {
        const json a = snapshotAs(std::string(GetParam().name) + "_" + what + ".png");
        EXPECT_EQ(a["ok"], true) << a.dump();
    }

    // Logged in, the start windows closed, the machine started and waiting for a spin.
    void startMachine() {
        startClientWithModules();
        ASSERT_TRUE(loggedIn());
        frames(60);
        while (!state()["windows"].empty()) {
            command({{"cmd", "back"}});
            frames(5);
        }
        const json a = command({{"cmd", "start_slot"}, {"id", GetParam().id}});
        ASSERT_EQ(a["ok"], true) << a.dump();
        // A downloaded machine starts when asked again once its module is stored.
        int asked = 0;
        ASSERT_TRUE(framesUntil([&] {
            if (++asked % 8 == 0 && state()["current_slot"] != GetParam().id)
                command({{"cmd", "start_slot"}, {"id", GetParam().id}});
            const json s = slot();
            return s.is_object() && s["screen"] == 0 && s["credit"].get<int64_t>() > 0 && columnEnabled("start");
        })) << state().dump();
        connection = server->math().lastConnection();
    }
};

TEST_P(MachineScreensClient, APlayerRisksAWinCardByCardTakesItReadsTheHelpAndSeesTheStrip) {
    startMachine();
    const auto& d = design();
    // The strip: the bet range from the server's HELP reply, once the idle scene has stepped.
    ASSERT_TRUE(framesUntil([&] { return label("msgbox") == "play"; }));
    EXPECT_EQ(digits("msgbox/textMsgPlay1", 3), right(d.minBet, 3));
    EXPECT_EQ(digits("msgbox/textMsgPlay2", 3), right(9 * d.maxBet, 3));
    snapshot("strip");

    // A spin that wins 100 on line 2, then the offer.
    server->math().script("ROTA", devserver::ScriptStep::reply("ROTA 1:2:3 2:3:4 3:4:5 4:5:6 5:6:7 L:3:2:100"));
    ASSERT_EQ(tapColumn("start")["ok"], true);
    ASSERT_TRUE(pump([&] { return sent("ROTA") == 1; }));
    server->math().holdWin(connection, 100);
    ASSERT_TRUE(framesUntil([&] { return label("msgbox").rfind("move", 0) == 0; }, 1));
    ASSERT_TRUE(framesUntil([&] { return label("msgbox").rfind("take_or_risk", 0) == 0; }));
    EXPECT_EQ(slot()["win"], 100);
    // The column's labels are drawn into images; the tree still tells what they say (the
    // button's label, and the text in the look it shows).
    EXPECT_EQ(columnShows("start"), std::make_pair(std::string("Take"), std::vector<std::string>{"Take"}));
    // The scripted spin took no stake on the server: its credit is the one to follow.
    const int64_t credit = server->math().session(connection)->credit;

    // Risk: the column's purple button.
    ASSERT_TRUE(framesUntil([&] { return columnEnabled("risk"); }));
    ASSERT_EQ(tapColumn("risk")["ok"], true);
    ASSERT_TRUE(framesUntil([&] { return screen() == 1; }));
    EXPECT_EQ(sent("RISK"), 1u);
    ASSERT_TRUE(framesUntil([&] { return columnEnabled("action4"); }));
    EXPECT_EQ(columnShows("action4"), std::make_pair(std::string("Card 3"), std::vector<std::string>{"Card 3"}));
    EXPECT_EQ(label("risk_game/card1").substr(0, 1), "s");
    // PD's strip blinks between the doubling and the take-or-risk scene.
    EXPECT_TRUE(framesUntil([&] { return label("msgbox") == "double_to"; }));
    snapshot("risk");
    // Card 3 every round until the win is lost, the game ends or three rounds have gone.
    int rounds = 0;
    while (rounds < 3 && screen() == 1) {
        const json a = tapColumn("action4");
        ASSERT_EQ(a["ok"], true) << a.dump();
        ++rounds;
        // The chosen card marked, then the next round (the mark gone) or the main game.
        ASSERT_TRUE(framesUntil([&] { return screen() != 1 || frameOf("risk_game/pick") == 4; }, 1));
        ASSERT_TRUE(framesUntil([&] { return screen() != 1 || frameOf("risk_game/pick") == 1; }));
        ASSERT_TRUE(framesUntil([&] { return screen() != 1 || columnEnabled("action4"); }));
        if (rounds == 1 && screen() == 1) snapshot("risk_round2");
    }
    EXPECT_EQ(sent("OPCA 3"), static_cast<size_t>(rounds));
    EXPECT_EQ(sent("RISK"), 1u);
    const auto held = server->math().session(connection)->win;
    if (screen() == 1) {
        EXPECT_EQ(slot()["win"], held);
        ASSERT_EQ(tapColumn("start")["ok"], true);
        ASSERT_TRUE(framesUntil([&] { return screen() == 0; }));
        EXPECT_EQ(sent("ENDR"), 1u);
    }
    // Taken into the credit, as the server keeps it.
    ASSERT_TRUE(framesUntil([&] {
        const auto s = server->math().session(connection);
        return slot()["win"] == 0 && s->win == 0 && s->credit == credit + held && slot()["credit"] == s->credit;
    })) << slot().dump()
        << " " << credit << " + " << held;

    // The help pages with the server's values.
    ASSERT_TRUE(framesUntil([&] { return columnEnabled("info"); }));
    ASSERT_EQ(tapColumn("info")["ok"], true);
    ASSERT_TRUE(framesUntil([&] { return screen() == -1; }));
    EXPECT_EQ(frameOf("help_game/page"), 1);
    EXPECT_EQ(digits("help_game/screen/textPlayTo1", 3).find(std::to_string(d.minBet)) != std::string::npos, true);
    EXPECT_EQ(digits("help_game/screen/textPlayTo4", 3).find(std::to_string(d.maxBet)) != std::string::npos, true);
    snapshot("help1");
    // The pages' own buttons turn them, forward and back.
    auto tapArt = [&](const char* button) {
        std::string path;
        ASSERT_TRUE(node(std::string("help_game/") + button, &path).has_value()) << button;
        const json a = command({{"cmd", "tap"}, {"layer", "classic"}, {"path", path}});
        ASSERT_EQ(a["ok"], true) << a.dump();
        frames(2);
    };
    tapArt("nextButton");
    EXPECT_EQ(frameOf("help_game/page"), 2);
    EXPECT_EQ(digits("help_game/screen/textWin1", 4), right(d.pays[1][2], 4));
    EXPECT_EQ(digits("help_game/screen/textWin2", 4), right(d.pays[1][1], 4));
    snapshot("help2");
    tapArt("nextButton");
    EXPECT_EQ(digits("help_game/screen/textWin1", 4), right(d.pays[5][2], 4));
    snapshot("help3");
    for (int i = 0; i < 3; ++i) tapArt("prevButton");
    EXPECT_EQ(frameOf("help_game/page"), GetParam().pages);
    // Left when START is released.
    ASSERT_EQ(command({{"cmd", "press"}, {"path", std::string(kColumn) + "start"}})["ok"], true);
    frames(3);
    EXPECT_EQ(screen(), -1);
    ASSERT_EQ(command({{"cmd", "release"}, {"path", std::string(kColumn) + "start"}})["ok"], true);
    ASSERT_TRUE(framesUntil([&] { return screen() == 0; }));
}

// The account's credit reaches the lobby whenever the machine's game changes it: after a take
// the top panel shows what the machine shows; past 500 000 the account divides, the machine
// keeping its main account and the top panel the backup, with the coins-info notice.
TEST_P(MachineScreensClient, ATakeMovesTheTopPanelAndALargeAccountDivides) {
    struct Case {
        const char* what;
        int64_t credit;
        int64_t panel;    // what the top panel shows after the take
        int64_t machine;  // the machine's credit after it
        bool notice;
    };
    const Case cases[] = {
        {"a take", 51000, 51100, 51100, false},
        {"a take past 500 000", 499950, 50, 500000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startClientWithModules();
        ASSERT_TRUE(loggedIn());
        frames(60);
        while (!state()["windows"].empty()) {
            command({{"cmd", "back"}});
            frames(5);
        }
        const std::string userId = controller().getUserId();
        ASSERT_TRUE(server->setCredit(userId, c.credit));
        server->pushCredit(userId);
        ASSERT_TRUE(framesUntil([&] { return view().credit() == static_cast<uint32_t>(c.credit); }));
        ASSERT_EQ(command({{"cmd", "start_slot"}, {"id", GetParam().id}})["ok"], true);
        int asked = 0;
        ASSERT_TRUE(framesUntil([&] {
            if (++asked % 8 == 0 && state()["current_slot"] != GetParam().id)
                command({{"cmd", "start_slot"}, {"id", GetParam().id}});
            const json s = slot();
            return s.is_object() && s["screen"] == 0 && s["credit"] == c.credit && columnEnabled("start");
        })) << state().dump();
        connection = server->math().lastConnection();
        // A winning spin whose reply is scripted (no stake taken), then the take.
        server->math().script("ROTA", devserver::ScriptStep::reply("ROTA 1:2:3 2:3:4 3:4:5 4:5:6 5:6:7 L:3:2:100"));
        ASSERT_EQ(tapColumn("start")["ok"], true);
        ASSERT_TRUE(pump([&] { return sent("ROTA") == 1; }));
        server->math().holdWin(connection, 100);
        ASSERT_TRUE(framesUntil([&] { return label("msgbox").rfind("take_or_risk", 0) == 0; }));
        ASSERT_TRUE(framesUntil([&] { return columnEnabled("start"); }));
        ASSERT_EQ(tapColumn("start")["ok"], true);
        ASSERT_TRUE(framesUntil([&] {
            return sent("TAKE") == 1 && slot()["credit"] == c.machine &&
                   view().credit() == static_cast<uint32_t>(c.panel);
        })) << slot().dump()
            << " top panel " << view().credit().value_or(0);
        EXPECT_EQ(state()["credit"], c.panel);
        const auto account = server->user(userId);
        ASSERT_TRUE(account);
        EXPECT_EQ(account->credit + account->backup, c.credit + 100) << "no credit made or lost";
        frames(30);
        const json windows = state()["windows"];
        EXPECT_EQ(std::count(windows.begin(), windows.end(), json("GameCoinsInfoWindow")), c.notice ? 1 : 0)
            << windows.dump();
        shutDown();
    }
}

INSTANTIATE_TEST_SUITE_P(Built, MachineScreensClient, ::testing::ValuesIn(kTitles),
                         [](const ::testing::TestParamInfo<Title>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace lobbyclient
