// The automation channel's display commands on the running client: the tree of both layers,
// taps, held touches, the back key and snapshots, driving the lobby's windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>

#include "app/GoogleAnalytics.h"
#include "app/extensions/KeyboardANE.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/RenderTexture.h"
#include "runtime/display/Renderer.h"
#include "runtime/kit/TextInput.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {
namespace {

using nlohmann::json;

class DisplayAutomationTest : public LobbyClientTest {
protected:
    // Frames with the loop's time moving along (the windows' slide waits on a loop timer).
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.advance(17);
            pulse.tick();
        }
    }
    // The windows layer in the tree.
    json layer() {
        const json t = command({{"cmd", "tree"}, {"layer", "gpu"}})["tree"];
        for (const json& c : t["children"])
            if (c["name"] == "MainPanelView")
                for (const json& l : c["children"])
                    if (l["name"] == "WindowsManager") return l;
        return json();
    }
    std::vector<std::string> shownWindows() {
        std::vector<std::string> out;
        const json s = state();
        for (const json& w : s["windows"]) out.push_back(w.get<std::string>());
        return out;
    }
    // The path of the layer's topmost child, by index.
    std::string topPath() { return "MainPanelView/WindowsManager/#" + std::to_string(layer()["children"].size() - 1); }
    static const json* child(const json& node, const std::string& name) {
        for (const json& c : node["children"])
            if (c["name"] == name) return &c;
        return nullptr;
    }
};

TEST_F(DisplayAutomationTest, TheTreeShowsTheWindowsAndTheirTextsAndTapsReachOnlyTheTopWindow) {
    startClient();
    app::GoogleAnalytics::setId("UA-test");
    ASSERT_TRUE(loggedIn());
    frames(60);
    const std::vector<std::string> windows = shownWindows();
    ASSERT_GE(windows.size(), 2u);
    EXPECT_EQ(windows.back(), "NewsWindow");
    const json l = layer();
    ASSERT_TRUE(l.is_object());
    const json& top = l["children"].back();
    EXPECT_EQ(top["name"], "NewsWindow");
    EXPECT_EQ(top["touchable"], true);
    const json* title = child(top, "title");
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE((*title)["text"].get<std::string>().empty());
    const json* action = child(top, "action");
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE((*action)["label"].is_string());
    EXPECT_EQ(l["children"][l["children"].size() - 2]["name"], "modalOverlay");

    // The oldest window takes no touches; an unknown path names nothing.
    json a = command({{"cmd", "tap"}, {"path", "MainPanelView/WindowsManager/" + windows.front() + "/cross"}});
    EXPECT_EQ(a["ok"], false);
    EXPECT_NE(a["error"].get<std::string>().find("takes no touches"), std::string::npos) << a.dump();
    a = command({{"cmd", "tap"}, {"path", "MainPanelView/WindowsManager/NoSuchWindow"}});
    EXPECT_EQ(a["ok"], false);
    EXPECT_NE(a["error"].get<std::string>().find("NoSuchWindow"), std::string::npos);
    EXPECT_EQ(command({{"cmd", "tap"}, {"path", 3}})["ok"], false);
    EXPECT_EQ(command({{"cmd", "tap"}, {"path", "x"}, {"layer", "paper"}})["ok"], false);

    // The top news window's cross closes it; the next one is on top and takes touches.
    a = command({{"cmd", "tap"}, {"path", topPath() + "/cross"}});
    EXPECT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(shownWindows().size(), windows.size() - 1);
    const std::vector<std::string> events = analytics->eventActions();
    EXPECT_NE(std::find(events.begin(), events.end(), "win_message_cancel_btn"), events.end());
}

TEST_F(DisplayAutomationTest, TheInitsStartWindowAndNewsOpenInTheirOrderTheLastNewsOnTop) {
    startClient();
    ASSERT_TRUE(loggedIn());
    frames(30);
    EXPECT_EQ(shownWindows(), (std::vector<std::string>{"WheelWindow", "NewsWindow", "NewsWindow", "NewsWindow"}));
    std::vector<std::string> titles;
    const json l = layer();
    for (const json& w : l["children"])
        if (w["name"] == "NewsWindow")
            if (const json* t = child(w, "title")) titles.push_back((*t)["text"].get<std::string>());
    // The dev server's news in reply order; the layer holds the last one above the overlay.
    EXPECT_EQ(titles, (std::vector<std::string>{"Ostravin", "Sale", "Friends"}));
}

TEST_F(DisplayAutomationTest, TheBackKeyClosesOnlyTheTopWindowAndAHeldPressWaitsForItsRelease) {
    startClient();
    ASSERT_TRUE(loggedIn());
    frames(60);
    const size_t open = shownWindows().size();
    json a = command({{"cmd", "back"}});
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["consumed"], true);
    EXPECT_EQ(shownWindows().size(), open - 1);
    frames(5);
    const std::string path = topPath() + "/cross";
    a = command({{"cmd", "press"}, {"path", path}});
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(shownWindows().size(), open - 1);  // still held
    EXPECT_EQ(command({{"cmd", "tap"}, {"path", path}})["ok"], false);
    EXPECT_EQ(command({{"cmd", "release"}, {"path", "elsewhere"}})["ok"], false);
    EXPECT_EQ(command({{"cmd", "release"}, {"path", path}})["ok"], true);
    EXPECT_EQ(shownWindows().size(), open - 2);
    // Close the rest with the back key; with no window left the key is not consumed.
    for (size_t i = 0; i < open; ++i) command({{"cmd", "back"}});
    EXPECT_TRUE(shownWindows().empty());
    EXPECT_EQ(command({{"cmd", "back"}})["consumed"], false);
}

TEST_F(DisplayAutomationTest, ASnapshotWritesThePictureOfBothLayersAndTheClassicTreeIsThere) {
    extraSettings.emplace_back("automation.snapshot_dir", (storage / "pictures").string());
    startClient();
    ASSERT_TRUE(loggedIn());
    frames(30);
    json a = command({{"cmd", "snapshot"}, {"path", "shot.png"}});
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["path"], (storage / "pictures" / "shot.png").string());
    const auto bitmap = rt::Bitmap::loadPng(a["path"].get<std::string>());
    ASSERT_TRUE(bitmap.has_value());
    EXPECT_EQ(bitmap->width(), a["width"].get<int>());
    EXPECT_EQ(bitmap->height(), a["height"].get<int>());
    EXPECT_GT(a["width"].get<int>(), 0);
    const json classic = command({{"cmd", "tree"}, {"layer", "classic"}});
    EXPECT_EQ(classic["ok"], true);
    EXPECT_TRUE(classic["tree"]["children"].is_array());
}

// A snapshot could be written anywhere with the client's rights: over the store, through a link,
// cut at a NUL, or into a FIFO that stalled the whole client. Only a new plain file inside the
// snapshot directory is written.
TEST_F(DisplayAutomationTest, ASnapshotIsOnlyANewPlainFileInsideTheSnapshotDirectory) {
    startClient();
    ASSERT_TRUE(loggedIn());
    frames(10);
    const std::filesystem::path dir = snapshotDir();
    EXPECT_EQ(dir, storage / "snapshots");
    std::filesystem::create_directories(dir);
    const std::filesystem::path store = storage / "slots_data";
    ASSERT_TRUE(std::filesystem::is_regular_file(store));
    const auto storeSize = std::filesystem::file_size(store);
    std::filesystem::create_symlink(store, dir / "link.png");
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    { std::ofstream(dir / "kept.png") << "kept"; }
    struct Case {
        std::string name;
        const char* error;  // a part of the refusal
    };
    const Case cases[] = {
        {"../slots_data", "plain file name"},
        {store.string(), "plain file name"},
        {"sub/x.png", "plain file name"},
        {"..", "plain file name"},
        {std::string("x.png\0../../slots_data", 22), "plain file name"},
        {"link.png", "exists already"},
        {"pipe.png", "exists already"},
        {"kept.png", "exists already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json a = command({{"cmd", "snapshot"}, {"path", c.name}});
        EXPECT_EQ(a["ok"], false);
        EXPECT_NE(a.value("error", "").find(c.error), std::string::npos) << a.dump();
    }
    EXPECT_EQ(std::filesystem::file_size(store), storeSize);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.png"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.png"));
    EXPECT_EQ(std::filesystem::file_size(dir / "kept.png"), 4u);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
    const json a = command({{"cmd", "snapshot"}, {"path", "fresh.png"}});
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["path"], (dir / "fresh.png").string());
    EXPECT_TRUE(rt::Bitmap::loadPng((dir / "fresh.png").string()).has_value());
}

TEST_F(DisplayAutomationTest, ATapOnAMachinesTileInTheMenuStartsIt) {
    startClient();
    ASSERT_TRUE(loggedIn());
    frames(60);
    for (size_t i = 0, n = shownWindows().size(); i < n; ++i) command({{"cmd", "back"}});
    frames(5);
    const json a = command(
        {{"cmd", "tap"}, {"path", "MainPanelView/mainSprite/menuList/viewPort/content/menuPage/slotPage/slot12"}});
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_TRUE(pump([&] {
        frames(1);
        return state()["current_slot"] == 12;
    }));
}

TEST_F(DisplayAutomationTest, ATapOnTheColumnsStartSpinsTheRunningMachine) {
    startClient();
    ASSERT_TRUE(loggedIn());
    frames(60);
    for (size_t i = 0, n = shownWindows().size(); i < n; ++i) command({{"cmd", "back"}});
    ASSERT_EQ(command({{"cmd", "start_slot"}, {"id", 12}})["current_slot"], 12);
    const auto slotCredit = [&]() -> int64_t {
        const json s = state()["slot"];
        return s.is_object() && s["screen"] == 0 ? s["credit"].get<int64_t>() : -1;
    };
    ASSERT_TRUE(pump([&] {
        frames(1);
        return slotCredit() > 0;
    }));
    frames(30);
    const int64_t before = slotCredit();
    const uint64_t stepped = pulse.frameCount();
    const uint64_t drawn = client->gpu().renderer().framesDrawn();
    const json a = command({{"cmd", "tap"}, {"path", "MainPanelView/mainSprite/gameButtonsPanel/start"}});
    ASSERT_EQ(a["ok"], true) << a.dump();
    // The finger stayed down for a frame, whose picture the next frame draws over: not drawn.
    EXPECT_EQ(pulse.frameCount(), stepped + 1);
    EXPECT_EQ(client->gpu().renderer().framesDrawn(), drawn);
    // The stake leaves the credit as soon as the spin starts.
    EXPECT_TRUE(pump([&] {
        frames(1);
        const int64_t now = slotCredit();
        return now >= 0 && now < before;
    })) << "credit stayed "
        << before;
}

TEST_F(DisplayAutomationTest, ThePictureBehindTheWindowsShowsTheRunningMachine) {
    startClient();
    ASSERT_TRUE(loggedIn());
    while (windows().isViewWindows()) windows().getTopWindow()->closeWindow();
    ASSERT_EQ(command({{"cmd", "start_slot"}, {"id", 12}})["ok"], true);
    ASSERT_TRUE(pump([&] {
        frames(1);
        const json s = state();
        return !s["slot"].is_null() && s["slot"]["credit"].get<int64_t>() > 0;
    }));
    frames(10);
    const size_t lobbyOnly = rt::Renderer::draw(client->gpu().stage()).size();
    view().showInfoWindow(app::InfoWindowType::OFFER_FAIL);
    auto picture = std::dynamic_pointer_cast<rt::RenderTexture>(windows().getBackgroundImage()->texture());
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(picture->drawList().size(), lobbyOnly);
    EXPECT_FALSE(host()->visible());  // the machine itself is hidden behind the picture
}

// A text field on top of the lobby, as a window's search or name field stands: the desktop has no
// soft keyboard, so the kit's own input takes what the automation types.
class TypeCommandTest : public DisplayAutomationTest {
protected:
    std::shared_ptr<rt::TextInput> field = std::make_shared<rt::TextInput>();
    std::shared_ptr<rt::TextInput> other = std::make_shared<rt::TextInput>();

    // A 220 x 44 input of 12 characters at most, on top of the lobby.
    std::shared_ptr<rt::TextInput> place(std::shared_ptr<rt::TextInput> input, const char* name, double x, double y) {
        input->setName(name);
        input->setSize(220, 44);
        input->setPosition(x, y);
        input->setMaxChars(12);
        client->gpu().stage().addChild(input);
        return input;
    }
    void placeFields() {
        place(field, "nameField", 100, 100);
        place(other, "otherField", 400, 100);
    }
    json type(const std::string& path, const json& text) {
        return command({{"cmd", "type"}, {"path", path}, {"text", text}});
    }
    void TearDown() override {
        field->clearFocus();
        other->clearFocus();
        DisplayAutomationTest::TearDown();
    }
};

TEST_F(TypeCommandTest, TypedTextGoesIntoTheFieldAtItsCaretWithinItsLimitAndTheTreeShowsIt) {
    startClient();
    ASSERT_TRUE(loggedIn());
    EXPECT_FALSE(app::KeyboardANE::isSupported()) << "the desktop has no soft keyboard of its own";
    placeFields();
    frames(2);

    json a = type("nameField", "Tolvane");
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["text"], "Tolvane");
    EXPECT_TRUE(field->hasFocus());
    // Typing again goes on at the caret; line breaks never enter and the limit cuts whole characters.
    a = type("nameField", " S\nlo😀 and more");
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["text"], "Tolvane Slo") << "12 units: the smiley's two do not fit after 11";
    EXPECT_EQ(field->text(), "Tolvane Slo");

    // Another field takes the focus from the first, as a tap on it would.
    a = type("otherField", "Привет");
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["text"], "Привет");
    EXPECT_TRUE(other->hasFocus());
    EXPECT_FALSE(field->hasFocus());
    // A field typed into keeps its caret: a caret moved by hand is where the next text goes.
    other->setCaretIndex(0);
    EXPECT_EQ(type("otherField", "¡")["text"], "¡Привет");

    // The tree shows the field and what it holds.
    std::function<const json*(const json&)> findField = [&](const json& node) -> const json* {
        if (node.value("name", "") == "nameField") return &node;
        if (node.contains("children"))
            for (const json& c : node["children"])
                if (const json* f = findField(c)) return f;
        return nullptr;
    };
    const json tree = command({{"cmd", "tree"}})["tree"];
    const json* shownField = findField(tree);
    ASSERT_NE(shownField, nullptr);
    EXPECT_EQ((*shownField)["kind"], "TextInput");
    const json* text = child(*shownField, "text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ((*text)["text"], "Tolvane Slo");
}

TEST_F(TypeCommandTest, TypeIsRefusedForWhatIsNoShownEditableFieldAndChangesNothing) {
    startClient();
    ASSERT_TRUE(loggedIn());
    placeFields();
    field->setText("kept");
    other->setVisible(false);
    frames(2);
    auto locked = place(std::make_shared<rt::TextInput>(), "lockedField", 100, 300);
    locked->setIsEditable(false);
    auto still = place(std::make_shared<rt::TextInput>(), "stillField", 400, 300);
    still->setTouchable(false);

    struct Case {
        const char* name;
        json request;
        const char* error;
    };
    const std::vector<Case> cases{
        {"no path", {{"cmd", "type"}, {"text", "a"}}, "\"path\""},
        {"no text", {{"cmd", "type"}, {"path", "nameField"}}, "\"text\""},
        {"text that is no text", {{"cmd", "type"}, {"path", "nameField"}, {"text", 42}}, "\"text\""},
        {"a path that names nothing", {{"cmd", "type"}, {"path", "noSuchField"}, {"text", "a"}}, "nothing named"},
        {"a node that is no field", {{"cmd", "type"}, {"path", "MainPanelView"}, {"text", "a"}}, "no text field"},
        {"a hidden field", {{"cmd", "type"}, {"path", "otherField"}, {"text", "a"}}, "not shown"},
        {"a field that takes no touches", {{"cmd", "type"}, {"path", "stillField"}, {"text", "a"}}, "no touches"},
        {"a field that is not editable", {{"cmd", "type"}, {"path", "lockedField"}, {"text", "a"}}, "not editable"},
    };
    for (const Case& c : cases) {
        const json a = command(c.request);
        EXPECT_EQ(a["ok"], false) << c.name;
        EXPECT_NE(a.value("error", "").find(c.error), std::string::npos) << c.name << ": " << a.dump();
    }
    EXPECT_EQ(field->text(), "kept");
    EXPECT_EQ(other->text(), "");
    EXPECT_EQ(locked->text(), "");
    EXPECT_EQ(still->text(), "");
    EXPECT_EQ(rt::TextInput::focused(), nullptr) << "a refused request gives no field the focus";
}

}  // namespace
}  // namespace lobbyclient
