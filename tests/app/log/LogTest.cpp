/*
 * Checks the log by itself, with a fake console in place of the drawn one. Tests send lines to the
 * `Log` singleton, compare its kept text with the fake's field, and press buttons by calling the
 * handlers the log gave the fake. The fake's state is shared with the fixture, so it can still be
 * read after the log has let the console go. A manual clock stands at 9:5:3, which lets whole
 * lines be compared literally.
 */
#include "app/log/Log.h"

#include <gtest/gtest.h>

#include <type_traits>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Clock.h"
#include "tests/support/ProcessTest.h"
#include "tests/support/RecordingClipboard.h"
#include "tests/support/TraceCapture.h"

namespace {

using app::Log;
using app::LogType;

// Plays the console view: on screen or not, a field, three buttons.
class FakeConsole final : public app::ILogConsole {
public:
    struct State {
        bool onScreen = false;
        std::string field;
        int shows = 0;
        std::function<void()> copy, clear, close;
    };
    explicit FakeConsole(std::shared_ptr<State> s, bool hasParent = true) : s_(std::move(s)), hasParent_(hasParent) {}

    void show(const std::string& text) override {
        if (!hasParent_ || s_->onScreen) return;
        ++s_->shows;
        s_->field = text;
        s_->onScreen = true;
    }
    // Appends even while off screen, so a test that finds the field empty after a close shows that
    // the log itself holds lines back from a hidden console.
    void appendText(const std::string& text) override { s_->field += text; }
    void setText(const std::string& text) override { s_->field = text; }
    void hide() override {
        if (!s_->onScreen) return;
        s_->onScreen = false;
        s_->field.clear();
    }
    bool isOnScreen() const override { return s_->onScreen; }
    void setButtonHandlers(std::function<void()> onCopy, std::function<void()> onClear,
                           std::function<void()> onClose) override {
        s_->copy = std::move(onCopy);
        s_->clear = std::move(onClear);
        s_->close = std::move(onClose);
    }

private:
    std::shared_ptr<State> s_;
    bool hasParent_;
};

// Wall time of a local clock reading on an ordinary winter day.
int64_t localMs(int hour, int minute, int second) {
    // Built from local calendar fields so that the log prints 9:5:3 in whatever time zone the
    // tests run. `tm_year` counts from 1900 and `tm_mon` from 0, which makes this 15 January 2024;
    // -1 in `tm_isdst` leaves daylight saving to `mktime`.
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 15;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm)) * 1000;
}

class LogTest : public testsupport::ProcessTest {
protected:
    void SetUp() override {
        testsupport::ProcessTest::SetUp();
        log().setClock(&clock_);
        console_ = std::make_shared<FakeConsole::State>();
        log().setConsole(std::make_unique<FakeConsole>(console_));
        clipboard_ = std::make_shared<testsupport::RecordingClipboard>();
        log().setClipboard(clipboard_);
    }

    static Log& log() { return Log::getInstance(); }

    // The extra 250 ms must not show up: lines carry whole seconds.
    rt::ManualClock clock_{localMs(9, 5, 3) + 250};
    std::shared_ptr<FakeConsole::State> console_;
    std::shared_ptr<testsupport::RecordingClipboard> clipboard_;
};

TEST_F(LogTest, LineIsTimeWithoutLeadingZerosPrefixTextAndLineFeed) {
    log().enable(true);
    log().addToLog(LogType::REST_SERVER, "postData = user_id=7");
    EXPECT_EQ(log().getLogText(), "9:5:3 rest_server: postData = user_id=7\n");
    // 9:05:03 plus 11 hours is 20:05:03; 54 minutes more make 20:59:03, and 56 seconds more
    // 20:59:59.
    clock_.advanceMs(11 * 3600 * 1000.0 + 54 * 60 * 1000.0 + 56 * 1000.0);  // 20:59:59
    log().addToLog(LogType::MATH_SERVER, "SocketDataIn = ROTA");
    EXPECT_EQ(log().getLogText(),
              "9:5:3 rest_server: postData = user_id=7\n20:59:59 math_server: SocketDataIn = ROTA\n");
}

TEST_F(LogTest, ChannelPrefixes) {
    EXPECT_EQ(LogType::REST_SERVER.getText(), "rest_server: ");
    EXPECT_EQ(LogType::SOCKET_SERVER.getText(), "socket_server: ");
    EXPECT_EQ(LogType::SOCIAL_SERVER.getText(), "social_server: ");
    EXPECT_EQ(LogType::MATH_SERVER.getText(), "math_server: ");
    EXPECT_EQ(LogType::PLATFORM.getText(), "platform: ");
}

TEST_F(LogTest, KeepingFollowsTheDeveloperFlag) {
    // Keeping is off until `enable(true)`: this line is dropped, not held for later, and the
    // console does not open.
    log().addToLog(LogType::PLATFORM, "before");
    log().showConsole();
    EXPECT_EQ(log().getLogText(), "");
    EXPECT_FALSE(console_->onScreen);

    log().enable(true);
    log().addToLog(LogType::PLATFORM, "kept");
    log().addToLog(LogType::PLATFORM, "");  // no text: dropped
    // Turning the flag off stops new lines but leaves the kept text. `showConsole` is refused
    // again even though there is text to show.
    log().enable(false);
    log().addToLog(LogType::PLATFORM, "after");
    EXPECT_EQ(log().getLogText(), "9:5:3 platform: kept\n");
    log().showConsole();
    EXPECT_FALSE(console_->onScreen);
    EXPECT_FALSE(log().isViewConsole());
}

TEST_F(LogTest, ConsoleShowsTheKeptTextAndFollowsNewLines) {
    log().enable(true);
    log().addToLog(LogType::SOCKET_SERVER, "one");
    log().showConsole();
    EXPECT_TRUE(log().isViewConsole());
    EXPECT_EQ(console_->field, "9:5:3 socket_server: one\n");
    log().showConsole();  // already on screen
    EXPECT_EQ(console_->shows, 1);
    log().addToLog(LogType::SOCKET_SERVER, "two");
    EXPECT_EQ(console_->field, log().getLogText());
    EXPECT_EQ(console_->field, "9:5:3 socket_server: one\n9:5:3 socket_server: two\n");
}

TEST_F(LogTest, EmptyLogStillOpensTheConsoleSoCloseWorks) {
    log().enable(true);
    log().showConsole();
    EXPECT_TRUE(console_->onScreen);
    EXPECT_TRUE(log().isViewConsole());
    console_->close();
    EXPECT_FALSE(console_->onScreen);
    EXPECT_FALSE(log().isViewConsole());
}

TEST_F(LogTest, ClearOnScreenEmptiesLogAndField) {
    log().enable(true);
    log().addToLog(LogType::REST_SERVER, "a");
    log().showConsole();
    console_->clear();
    EXPECT_EQ(log().getLogText(), "");
    EXPECT_EQ(console_->field, "");
    log().addToLog(LogType::REST_SERVER, "b");
    EXPECT_EQ(log().getLogText(), "9:5:3 rest_server: b\n");
    EXPECT_EQ(console_->field, "9:5:3 rest_server: b\n");
}

TEST_F(LogTest, CloseAndShowAgainShowsEverythingKeptMeanwhile) {
    log().enable(true);
    log().addToLog(LogType::REST_SERVER, "a");
    log().showConsole();
    console_->close();
    EXPECT_FALSE(log().isViewConsole());
    EXPECT_EQ(console_->field, "");  // closing empties the field, not the log
    log().addToLog(LogType::REST_SERVER, "b");
    EXPECT_EQ(console_->field, "");
    log().showConsole();
    EXPECT_EQ(console_->field, "9:5:3 rest_server: a\n9:5:3 rest_server: b\n");
    log().hideConsole();
    log().hideConsole();
    EXPECT_FALSE(console_->onScreen);
}

TEST_F(LogTest, CopyPutsExactlyTheKeptText) {
    log().enable(true);
    log().addToLog(LogType::REST_SERVER, "a");
    log().addToLog(LogType::SOCIAL_SERVER, "logout");
    log().showConsole();
    console_->copy();
    ASSERT_EQ(clipboard_->texts.size(), 1u);
    EXPECT_EQ(clipboard_->texts[0], "9:5:3 rest_server: a\n9:5:3 social_server: logout\n");

    log().setClipboard(nullptr);
    // The capture has to exist before the copy. With the clipboard gone, the handler reports that
    // in the trace and goes no further.
    testsupport::TraceCapture trace;
    console_->copy();
    EXPECT_TRUE(trace.contains("no clipboard"));
}

TEST_F(LogTest, ConsoleWithoutParentNeverShowsButKeepingGoesOn) {
    auto state = std::make_shared<FakeConsole::State>();
    log().setConsole(std::make_unique<FakeConsole>(state, false));
    log().enable(true);
    log().addToLog(LogType::PLATFORM, "x");
    log().showConsole();
    EXPECT_FALSE(log().isViewConsole());
    EXPECT_EQ(state->field, "");
    EXPECT_EQ(log().getLogText(), "9:5:3 platform: x\n");
}

TEST_F(LogTest, ReplacingTheConsoleTakesTheOldOneOffScreen) {
    log().enable(true);
    log().showConsole();
    auto next = std::make_shared<FakeConsole::State>();
    log().setConsole(std::make_unique<FakeConsole>(next));
    // The fake has no destructor that takes it off screen, so this holds only if the log calls
    // `hide` on the old console before letting it go.
    EXPECT_FALSE(console_->onScreen);
    EXPECT_FALSE(log().isViewConsole());
    log().showConsole();
    EXPECT_TRUE(next->onScreen);
}

TEST_F(LogTest, DirectConstructionIsRefused) {
    // Only getInstance makes one: the compiler refuses any other construction.
    static_assert(!std::is_default_constructible_v<Log> && !std::is_copy_constructible_v<Log>);
    EXPECT_EQ(&Log::getInstance(), &Log::getInstance());
}

TEST_F(LogTest, CapDropsTheOldestWholeLines) {
    log().enable(true);
    // A line with a two-digit number takes 27 bytes: 6 for the time, 13 for the prefix, 7 for the
    // text and 1 for the line feed. So 200 bytes hold at most seven of them.
    log().setMaxTextBytes(200);
    log().showConsole();
    for (int i = 0; i < 40; ++i) log().addToLog(LogType::REST_SERVER, "line " + std::to_string(i));
    const std::string& text = log().getLogText();
    EXPECT_LE(text.size(), 200u);
    EXPECT_EQ(text.rfind("9:5:3 rest_server: line 39\n"), text.size() - 27);
    EXPECT_EQ(text.substr(0, 6), "9:5:3 ");  // starts with a whole line
    // The fake cannot cut text from the front, so once old lines are dropped the log has to pass
    // it the shortened text through `setText`.
    EXPECT_EQ(console_->field, text);

    // One line larger than the room keeps its end and never splits a character.
    std::string big;
    // The letter takes two bytes in UTF-8, so the line comes to 19 + 200 + 1 = 220 bytes, 20 more
    // than the room.
    for (int i = 0; i < 100; ++i) big += "ж";
    log().addToLog(LogType::REST_SERVER, big);
    EXPECT_LE(log().getLogText().size(), 200u);
    // In UTF-8 a byte of the form 10xxxxxx continues a character. Finding one at the front would
    // mean the cut fell inside a letter.
    EXPECT_NE(static_cast<unsigned char>(log().getLogText()[0]) & 0xC0, 0x80);
    EXPECT_EQ(log().getLogText().back(), '\n');
}

TEST_F(LogTest, CredentialsNeverEnterTheLog) {
    log().enable(true);
    // The value holds "/" and "+" so that its percent-encoded form, with %2F and %2B, is tested
    // too. It is hidden by value, even under a key such as `sig` that is not masked by name.
    log().addSecret("K3y/Secret+1");
    struct Case {
        std::string in;
        std::string out;
    };
    // Masking by name goes by the whole key, in either case: `AUTH_KEY` is hidden, `tokens_left`
    // is not. A form value ends at "&" or a space, a quoted JSON value runs on past an escaped
    // quote, and a number is replaced without adding quotes. An object under such a key stays as
    // it is.
    const std::vector<Case> cases{
        {"postData = user_id=5&auth_key=abc123&vendor_id=v1&vendor_key=f00d",
         "postData = user_id=5&auth_key=***&vendor_id=v1&vendor_key=***"},
        {"login postData = access_token=EAAB x&push_token=zz", "login postData = access_token=*** x&push_token=***"},
        {"response = {\"auth_key\": \"a\\\"b\", \"user_id\": 5, \"token\":42}",
         "response = {\"auth_key\": \"***\", \"user_id\": 5, \"token\":***}"},
        {"on login {\"access_token\":\"tok\",\"push_token\":{\"update\":true}}",
         "on login {\"access_token\":\"***\",\"push_token\":{\"update\":true}}"},
        {"{\"s\":\"{\\\"access_token\\\":\\\"in-string\\\"}\"}", "{\"s\":\"{\\\"access_token\\\":\\\"***\\\"}\"}"},
        {"request =aslots|gp|77|K3y/Secret+1", "request =aslots|gp|77|***"},
        {"sig=K3y%2FSecret%2B1&x=1", "sig=***&x=1"},
        {"AUTH_KEY=Upper&tokens_left=3", "AUTH_KEY=***&tokens_left=3"},
        {"auth_key=&token=", "auth_key=&token="},
    };
    std::string expected;
    for (const auto& c : cases) {
        log().addToLog(LogType::REST_SERVER, c.in);
        expected += "9:5:3 rest_server: " + c.out + "\n";
    }
    EXPECT_EQ(log().getLogText(), expected);
}

TEST_F(LogTest, SecretAddedLaterIsCleanedFromKeptTextAndConsole) {
    log().enable(true);
    log().addToLog(LogType::SOCKET_SERVER, "request =aslots|gp|77|late-key-123");
    log().showConsole();
    // The line above was kept in full because the value was not yet known. Adding the secret has
    // to rewrite the kept text and also the open console, whose field would otherwise go on
    // showing the old line.
    log().addSecret("late-key-123");
    EXPECT_EQ(log().getLogText(), "9:5:3 socket_server: request =aslots|gp|77|***\n");
    EXPECT_EQ(console_->field, log().getLogText());
    log().addSecret("");  // nothing to hide
    EXPECT_EQ(log().getLogText(), "9:5:3 socket_server: request =aslots|gp|77|***\n");
}

}  // namespace
