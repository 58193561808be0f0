// The lobby's road to a downloaded title through the automation channel: its tile, the download
// window, Play, the machine made of the module spinning against the dev server; a tampered
// module refused in the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "devserver/DevSlotModules.h"
#include "runtime/crypto/Digest.h"
#include "runtime/crypto/Ed25519.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {
namespace {

using nlohmann::json;

// A fixed key, so each run signs the modules the same way. The cast keeps the low eight bits: i =
// 23 gives 255, and i = 24 gives 266, stored as 10.
const rt::Ed25519::Key kSecret = [] {
    rt::Ed25519::Key k{};
    for (size_t i = 0; i < k.size(); ++i) k[i] = static_cast<uint8_t>(11 * i + 2);
    return k;
}();

class ModuleDownloadTest : public LobbyClientTest {
protected:
    // The base fixture comes first because its server takes the modules. The signing key and the
    // public key setting come from one pair, and both must be in place before toTheList starts the
    // client.
    void SetUp() override {
        LobbyClientTest::SetUp();
        auto files = devserver::DevSlotModules::build(kSecret, artDir());
        ASSERT_TRUE(files && !files->empty());
        // The map is keyed by download name, such as pellidor.zip, so a test can still alter a
        // module here until the client fetches it.
        server->modules() = std::move(*files);
        extraSettings.emplace_back("modules.public_key", rt::Digest::toHex(*rt::Ed25519::publicKeyOf(kSecret)));
    }
    // Moves the loop's clock by 17 and then pulses once for each frame, so frames(60) advances it
    // by 1020.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.advance(17);
            pulse.tick();
        }
    }
    // Steps one frame before each check, so the condition is never tested on the state from before
    // the call.
    bool until(const std::function<bool()>& done) {
        return pump([&] {
            frames(1);
            return done();
        });
    }
    // Logged in, the start windows closed, the list of machines in view.
    void toTheList() {
        startClient();
        ASSERT_TRUE(loggedIn());
        frames(60);
        // The limit of 20 turns a window that will not close into a failed assertion below instead
        // of an endless loop.
        for (int i = 0; i < 20 && !state()["windows"].empty(); ++i) command({{"cmd", "back"}});
        ASSERT_TRUE(state()["windows"].empty());
        frames(5);
    }
    // The path of the first node of that name below the node, or "".
    static std::string find(const json& node, const std::string& name, const std::string& path = "") {
        size_t index = 0;
        for (const json& c : node.value("children", json::array())) {
            const std::string own = c.value("name", "");
            // An unnamed child is addressed by its place among all its siblings, named ones
            // included: the second child without a name becomes "#1".
            const std::string step = own.empty() ? "#" + std::to_string(index) : own;
            const std::string here = path.empty() ? step : path + "/" + step;
            // The node is compared before its children are searched, so the outermost match on a
            // branch wins. The starting node is neither compared nor part of the path.
            if (own == name) return here;
            std::string found = find(c, name, here);
            if (!found.empty()) return found;
            ++index;
        }
        return "";
    }
    // Searches in the same order as find but returns a pointer into the given tree, valid only
    // while that tree lives.
    static const json* nodeAt(const json& node, const std::string& name) {
        // Indexing a const json object with a missing key is undefined, so leaves are turned away
        // first.
        if (!node.contains("children")) return nullptr;
        for (const json& c : node["children"]) {
            if (c.value("name", "") == name) return &c;
            if (const json* found = nodeAt(c, name)) return found;
        }
        return nullptr;
    }
    std::string windowPath() { return find(command({{"cmd", "tree"}})["tree"], "LoadSlotWindow"); }
    // Returns a copy, since the tree it was found in ends with this call. A null json means that
    // the window is not open, which is what the tests wait on.
    json window() {
        const json tree = command({{"cmd", "tree"}})["tree"];
        const json* w = nodeAt(tree, "LoadSlotWindow");
        return w ? *w : json();
    }
    // Looks only at the window's direct children. A missing part or field gives "", so a wait on a
    // text simply goes on, but w itself must be an open window: indexing a null const json throws.
    std::string partText(const json& w, const std::string& part, const char* field = "text") {
        for (const json& c : w["children"])
            if (c["name"] == part && c.contains(field)) return c[field].get<std::string>();
        return "";
    }
    // Taps the title's tile on the list's first page.
    bool tapTile(int id) {
        // Names are compared whole, so id 1 finds slot1 and not slot12.
        const std::string path = find(command({{"cmd", "tree"}})["tree"], "slot" + std::to_string(id));
        const json a = command({{"cmd", "tap"}, {"path", path}});
        EXPECT_EQ(a["ok"], true) << path << ": " << a.dump();
        return a["ok"] == true;
    }
    void snapshot(const std::string& name) {
        if (std::getenv("TOLVANE_SNAPSHOT_DIR")) snapshotAs(name + ".png");
    }
    // Gives -1 while no machine is shown or it is on a screen other than 0, so a wait for a credit
    // above 0 also waits for the main screen.
    int64_t slotCredit() {
        const json s = state()["slot"];
        return s.is_object() && s["screen"] == 0 ? s["credit"].get<int64_t>() : -1;
    }
};

TEST_F(ModuleDownloadTest, ATilesDownloadWindowPlaysTheModuleWhichSpinsAgainstTheDevServer) {
    toTheList();
    ASSERT_TRUE(tapTile(6));  // Quasmo, on family VC
    ASSERT_TRUE(until([&] { return !window().is_null(); })) << "the download window opens";
    EXPECT_EQ(state()["current_slot"], -1) << "a download starts nothing";
    ASSERT_TRUE(until([&] { return partText(window(), "percent") == "100%"; }));
    frames(40);
    snapshot("download_window_complete");
    const std::string play = find(command({{"cmd", "tree"}})["tree"], "LoadSlotWindow") + "/play";
    EXPECT_EQ(partText(window(), "play", "label"), "Play");
    const json a = command({{"cmd", "tap"}, {"path", play}});
    ASSERT_EQ(a["ok"], true) << a.dump();
    ASSERT_TRUE(until([&] { return state()["current_slot"] == 6; }));
    ASSERT_TRUE(until([&] { return slotCredit() > 0; }));
    EXPECT_TRUE(state()["windows"].empty());
    // Family VC's machine, dressed in Quasmo's art: its name over the reels.
    const json classic = command({{"cmd", "tree"}, {"layer", "classic"}})["tree"];
    const std::string titlePath = find(classic, "moduleTitle");
    ASSERT_FALSE(titlePath.empty());
    EXPECT_NE(titlePath.find("/game/main_game/"), std::string::npos) << titlePath;
    // dump() without an indent writes no spaces, so the key and value can be matched as one piece
    // of text.
    EXPECT_NE(classic.dump().find("\"text\":\"Quasmo\""), std::string::npos);
    bool vorrickSession = false;
    for (const auto& l : server->math().lines())
        vorrickSession |= l.fromClient && l.text.rfind("OPEN VORRICK ", 0) == 0;
    EXPECT_TRUE(vorrickSession);

    frames(30);
    const int64_t before = slotCredit();
    ASSERT_EQ(command({{"cmd", "tap"}, {"path", "MainPanelView/mainSprite/gameButtonsPanel/start"}})["ok"], true);
    EXPECT_TRUE(until([&] {
        const int64_t now = slotCredit();
        // Without the lower bound, the -1 of a machine off its main screen would pass as a lowered
        // credit.
        return now >= 0 && now < before;
    })) << "the stake leaves the credit";
    frames(20);
    snapshot("module_machine_spinning");
}

TEST_F(ModuleDownloadTest, ATamperedModuleIsRefusedInTheDownloadWindowAndNotStored) {
    std::string& file = server->modules().at("pellidor.zip");
    // Flips one bit in the middle byte and leaves the length alone, so only the content differs
    // from what was signed.
    file[file.size() / 2] = static_cast<char>(file[file.size() / 2] ^ 0x01);
    toTheList();
    ASSERT_TRUE(tapTile(5));  // Pellidor
    ASSERT_TRUE(until([&] { return !window().is_null() && partText(window(), "play", "label") == "Repeat"; }));
    EXPECT_EQ(partText(window(), "title"), "An error has occurred. Try again");
    EXPECT_FALSE(std::filesystem::exists(storage / "modules" / "Pellidor.tsm"));
    frames(40);
    snapshot("download_window_refused");
    // Repeat asks again and is refused again; nothing starts.
    const std::string repeat = find(command({{"cmd", "tree"}})["tree"], "LoadSlotWindow") + "/play";
    ASSERT_EQ(command({{"cmd", "tap"}, {"path", repeat}})["ok"], true);
    // The label may still be the one from the first refusal, so the fetch count below is what
    // proves that Repeat asked the server again.
    ASSERT_TRUE(until([&] { return !window().is_null() && partText(window(), "play", "label") == "Repeat"; }));
    EXPECT_EQ(state()["current_slot"], -1);
    size_t fetched = 0;
    for (const auto& h : server->httpArrivals()) fetched += h.path == "/slots/pellidor.zip";
    EXPECT_EQ(fetched, 2u);
}

TEST_F(ModuleDownloadTest, AStoredModuleThatFailsShowsTheErrorAndRepeatFetchesItAgain) {
    toTheList();
    ASSERT_TRUE(tapTile(3));  // Tazzeli 2
    ASSERT_TRUE(until([&] { return partText(window(), "percent") == "100%"; }));
    frames(40);
    ASSERT_EQ(command({{"cmd", "tap"}, {"path", windowPath() + "/cross"}})["ok"], true);
    ASSERT_TRUE(until([&] { return window().is_null(); }));
    const std::filesystem::path file = storage / "modules" / "Tazzeli2.tsm";
    ASSERT_TRUE(std::filesystem::exists(file)) << "closed after the download: stored, not started";
    {
        // Opening for both in and out keeps the existing content, where out alone would empty the
        // file. One byte at offset 40 is overwritten, and the inner block closes the stream so the
        // change is on disk before the next tap.
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(40);
        f.put('#');
    }
    ASSERT_TRUE(tapTile(3));
    ASSERT_TRUE(until([&] { return !window().is_null() && partText(window(), "play", "label") == "Repeat"; }));
    EXPECT_EQ(partText(window(), "title"), "An error has occurred. Try again");
    // With the file gone, Repeat has to go back to the server instead of failing on the same
    // stored copy.
    EXPECT_FALSE(std::filesystem::exists(file)) << "the failing module is deleted";
    EXPECT_EQ(state()["current_slot"], -1);
    frames(40);
    ASSERT_EQ(command({{"cmd", "tap"}, {"path", windowPath() + "/play"}})["ok"], true);
    ASSERT_TRUE(until([&] { return partText(window(), "percent") == "100%"; })) << "Repeat downloads it again";
    frames(40);
    ASSERT_EQ(command({{"cmd", "tap"}, {"path", windowPath() + "/play"}})["ok"], true);
    ASSERT_TRUE(until([&] { return state()["current_slot"] == 3 && slotCredit() > 0; }));
}

// Only a start whose load is under way keeps its listener: built-in starts keep none, and a
// built-in start while a download runs leaves the download its window.
TEST_F(ModuleDownloadTest, OnlyTheStartOfALoadUnderWayKeepsItsListener) {
    toTheList();
    for (const int id : {12, 0, 2}) {
        view().goToSlot(id);
        frames(2);
        EXPECT_EQ(state()["current_slot"], id);
        EXPECT_FALSE(view().hasStartListener()) << id;
        // Back to the menu after each start, so the next id is again started from the lobby.
        view().goToMainMenu();
        frames(2);
    }
    view().goToSlot(6);  // Quasmo: downloaded, its window opens at once
    EXPECT_TRUE(view().hasStartListener());
    // No frame runs between the start and this check, so the window has to open within goToSlot
    // itself.
    ASSERT_FALSE(window().is_null());
    view().goToSlot(12);
    EXPECT_EQ(state()["current_slot"], 12);
    // The listener still belongs to title 6: starting machine 12 must neither replace nor clear
    // it, or the window would stop at its last percentage.
    EXPECT_TRUE(view().hasStartListener());
    ASSERT_TRUE(until([&] { return partText(window(), "percent") == "100%"; })) << "the download still reports";
    frames(40);
    EXPECT_EQ(partText(window(), "play", "label"), "Play");
}

// Without a key that can check modules, a downloaded title still answers its tap: the download
// window opens in its failed state, and Repeat does the same again.
TEST_F(ModuleDownloadTest, WithoutAUsableKeyATitleOpensTheDownloadWindowInItsFailedState) {
    // "00ff" is valid hex but only two bytes, while an Ed25519 public key has 32, so the length
    // has to be checked as well as the digits.
    for (const char* key : {"", "not-a-key", "00ff"}) {
        SCOPED_TRACE(key);
        // Added behind the key from SetUp, so the later entry must win. It is popped at the end of
        // the round to leave just that first key for the next one.
        extraSettings.emplace_back("modules.public_key", key);
        toTheList();
        ASSERT_TRUE(tapTile(6));
        ASSERT_TRUE(until([&] { return !window().is_null(); })) << "the download window opens";
        EXPECT_EQ(partText(window(), "title"), "An error has occurred. Try again");
        EXPECT_EQ(partText(window(), "play", "label"), "Repeat");
        frames(40);
        ASSERT_EQ(command({{"cmd", "tap"}, {"path", windowPath() + "/play"}})["ok"], true);
        ASSERT_TRUE(until([&] { return !window().is_null() && partText(window(), "play", "label") == "Repeat"; }));
        EXPECT_EQ(state()["current_slot"], -1);
        size_t fetched = 0;
        for (const auto& h : server->httpArrivals()) fetched += h.path.rfind("/slots/", 0) == 0;
        EXPECT_EQ(fetched, 0u) << "nothing is fetched that could not be checked";
        // The client is shut down before the next round, because toTheList starts a new one and
        // the key is given to it at its start.
        shutDown();
        extraSettings.pop_back();
    }
}

}  // namespace
}  // namespace lobbyclient
