/*
 * Follows the soft keyboard bridge through its life: getInstance opens the native context, calls
 * are forwarded by function name, statuses come back as text events, and dispose ends the
 * instance. The scripted bridge records contexts opened, calls made and contexts disposed, and the
 * tests read these records. A test must install or fail the extension before the first getInstance
 * call, since that is when the context is opened.
 */
#include <string>
#include <vector>

#include "BridgeFixture.h"
#include "app/extensions/KeyBoardTextEvent.h"
#include "tests/support/TraceCapture.h"

namespace {

using app::KeyboardANE;
using app::KeyBoardTextEvent;

class KeyboardTest : public extensions_test::BridgeTest {};

TEST_F(KeyboardTest, SupportedOnAndroidOnly) {
    // The maker only has to contain the word and letter case doesn't matter: both "Android Linux"
    // and "ANDROID" pass.
    const std::pair<const char*, bool> cases[] = {
        {"Android Linux", true}, {"ANDROID", true}, {"iOS", false}, {"Desktop Linux", false}};
    for (const auto& [maker, supported] : cases) {
        bridge->setPlatformInfo({maker, "Linux"});
        EXPECT_EQ(KeyboardANE::isSupported(), supported) << maker;
    }
}

TEST_F(KeyboardTest, CallsNameTheirNativeFunctions) {
    bridge->install(KeyboardANE::EXTENSION_ID);
    bridge->answer(KeyboardANE::EXTENSION_ID, "getText", "Anna");
    auto keyboard = KeyboardANE::getInstance();
    ASSERT_EQ(bridge->opened.size(), 1u);
    EXPECT_EQ(bridge->opened[0].second, "KeyboardANE");
    keyboard->showKeyboard();
    keyboard->showKeyboard("Iv");
    keyboard->hideKeyboard();
    EXPECT_EQ(keyboard->getText(), "Anna");
    const auto shown = bridge->callsOf("show");
    ASSERT_EQ(shown.size(), 2u);
    // Showing without a text still sends one argument, an empty string, so the native function
    // receives the same number of arguments either way.
    EXPECT_EQ(shown[0].args, std::vector<rt::NativeValue>{""});
    EXPECT_EQ(shown[1].args, std::vector<rt::NativeValue>{"Iv"});
    EXPECT_EQ(bridge->callsOf("hide").size(), 1u);
}

TEST_F(KeyboardTest, WithoutAContextNothingIsCalledAndTheTextIsEmpty) {
    auto keyboard = KeyboardANE::getInstance();
    EXPECT_FALSE(keyboard->hasContext());
    keyboard->showKeyboard("x");
    keyboard->hideKeyboard();
    EXPECT_EQ(keyboard->getText(), "");
    EXPECT_TRUE(bridge->calls.empty());
}

TEST_F(KeyboardTest, ChangeTextStatusRaisesTheTextAndEveryStatusIsTraced) {
    bridge->install(KeyboardANE::EXTENSION_ID);
    auto keyboard = KeyboardANE::getInstance();
    std::vector<std::string> texts;
    keyboard->addEventListener(KeyBoardTextEvent::CHANGE_TEXT,
                               [&](rt::Event& e) { texts.push_back(static_cast<KeyBoardTextEvent&>(e).getText()); });
    // The capture starts before the statuses are played so that it holds both trace lines. The
    // unknown code is traced too, although it raises no event.
    testsupport::TraceCapture trace;
    bridge->playStatus(KeyboardANE::EXTENSION_ID, "CHANGE_TEXT", "Ann");
    bridge->playStatus(KeyboardANE::EXTENSION_ID, "OTHER", "zzz");
    EXPECT_EQ(texts, std::vector<std::string>{"Ann"});
    EXPECT_TRUE(trace.contains("StatusEvent = {\"code\":\"CHANGE_TEXT\",\"level\":\"Ann\"}"));
    EXPECT_TRUE(trace.contains("StatusEvent = {\"code\":\"OTHER\",\"level\":\"zzz\"}"));
}

TEST_F(KeyboardTest, AFailingStartReachesTheCallerAndLeavesNoContext) {
    bridge->failOpen(KeyboardANE::EXTENSION_ID, {"keyboard half crashed", 1001});
    try {
        KeyboardANE::getInstance();
        // FAIL returns from the test without throwing, so the catch below can't hide it.
        FAIL() << "the failure was swallowed";
    } catch (const rt::NativeBridgeError& e) {
        EXPECT_STREQ(e.what(), "keyboard half crashed");
        EXPECT_EQ(e.errorId(), 1001);
    }
    auto keyboard = KeyboardANE::getInstance();  // the same instance, without a context
    EXPECT_FALSE(keyboard->hasContext());
    EXPECT_EQ(keyboard->getText(), "");
    // The failed attempt counts as the one open. The second getInstance call doesn't try again; it
    // takes dispose to get a fresh start.
    EXPECT_EQ(bridge->opened.size(), 1u);
}

TEST_F(KeyboardTest, DisposeLetsTheNextGetInstanceStartAgain) {
    bridge->install(KeyboardANE::EXTENSION_ID);
    auto first = KeyboardANE::getInstance();
    int heard = 0;
    first->addEventListener(KeyBoardTextEvent::CHANGE_TEXT, [&](rt::Event&) { ++heard; });
    first->dispose();
    EXPECT_EQ(bridge->disposed, std::vector<std::string>{KeyboardANE::EXTENSION_ID});
    // Dispose must also detach the status listener, or later statuses would still reach the old
    // instance.
    EXPECT_FALSE(bridge->hasStatusListener(KeyboardANE::EXTENSION_ID));
    auto second = KeyboardANE::getInstance();
    // The first pointer still holds the old object, so its address can't be reused and the
    // comparison really proves there are two instances.
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(second->hasContext());
    EXPECT_EQ(bridge->opened.size(), 2u);
    bridge->playStatus(KeyboardANE::EXTENSION_ID, "CHANGE_TEXT", "a");
    EXPECT_EQ(heard, 0);  // the old instance no longer listens
    // The old holder's object is still usable and quiet.
    first->showKeyboard("x");
    // The extension is installed and the second instance has a context, so an empty record shows
    // that the disposed object doesn't borrow it.
    EXPECT_TRUE(bridge->callsOf("show").empty());
}

}  // namespace
