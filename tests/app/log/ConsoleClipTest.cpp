/*
 * Drives the log's on-screen console through a clip stage: lines go in through the `Log`
 * singleton, the console shows them on the root clip, and taps and drags on the stage come back as
 * copy, clear, close and scroll. The fixture hands the console to the log and keeps only a raw
 * pointer, which is good until `setConsole` is called again. The log outlives the fixture, so
 * teardown takes console, clipboard and clock out of it.
 */
#include "app/log/ConsoleClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/log/Log.h"
#include "runtime/clip/ClipStage.h"
#include "runtime/core/Clock.h"
#include "tests/support/ProcessTest.h"
#include "tests/support/RecordingClipboard.h"

namespace {

using app::ConsoleClip;
using app::Log;
using app::LogType;

class ConsoleClipTest : public testsupport::ProcessTest {
protected:
    void SetUp() override {
        testsupport::ProcessTest::SetUp();
        // Something already on the layer, so that "topmost" means something.
        stage_.root().addChild(std::make_unique<rt::Clip>("lobby"));
        // Geometry comes through a callback, so a test can still assign `geometry_` after setup
        // and have the console use it when shown.
        auto console = std::make_unique<ConsoleClip>(&stage_.root(), [this] { return geometry_; });
        console_ = console.get();
        log().setClock(&clock_);
        log().setConsole(std::move(console));
        clipboard_ = std::make_shared<testsupport::RecordingClipboard>();
        log().setClipboard(clipboard_);
        log().enable(true);
    }
    void TearDown() override {
        // The console goes first, while `stage_`, on whose root its clip sits, is still alive.
        log().setConsole(nullptr);
        log().setClipboard(nullptr);
        log().setClock(nullptr);
        testsupport::ProcessTest::TearDown();
    }

    static Log& log() { return Log::getInstance(); }
    bool onLayer() const { return console_->clip() && console_->clip()->parent() == &stage_.root(); }

    rt::ClipStage stage_;
    ConsoleClip::Geometry geometry_{1200, 640, 2};
    rt::ManualClock clock_{0};
    ConsoleClip* console_ = nullptr;
    std::shared_ptr<testsupport::RecordingClipboard> clipboard_;
};

TEST_F(ConsoleClipTest, BuiltOnFirstShowTopmostScaledWithButtonsSpacedEvenlyUnderTheField) {
    EXPECT_FALSE(console_->isCreated());
    log().addToLog(LogType::PLATFORM, "one");
    log().showConsole();
    ASSERT_TRUE(console_->isCreated());
    ASSERT_TRUE(onLayer());
    EXPECT_EQ(stage_.root().getChildAt(stage_.root().numChildren() - 1), console_->clip());
    EXPECT_DOUBLE_EQ(console_->clip()->scaleX(), 2);
    EXPECT_DOUBLE_EQ(console_->clip()->scaleY(), 2);

    const rt::ClipText* field = console_->textField();
    EXPECT_DOUBLE_EQ(field->x(), 0);
    EXPECT_DOUBLE_EQ(field->y(), 0);
    EXPECT_DOUBLE_EQ(field->width(), 1200);
    EXPECT_DOUBLE_EQ(field->height(), 640 - 60);
    EXPECT_EQ(field->textColor(), 0xFFFFFFu);

    const app::LogButton* row[] = {console_->getCopyButton(), console_->getClearButton(), console_->getCloseButton()};
    const char* labels[] = {"Copy", "Clear", "Close"};
    // Three buttons leave four equal gaps. With buttons 100 wide, the gap would be (1200 - 300) /
    // 4 = 225 and they would stand at 225, 550 and 875.
    const double gap = (1200 - row[0]->width() - row[1]->width() - row[2]->width()) / 4;
    EXPECT_GT(gap, 0);
    double x = gap;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(labels[i]);
        EXPECT_EQ(row[i]->label(), labels[i]);
        EXPECT_DOUBLE_EQ(row[i]->y(), 580 + 5);
        EXPECT_DOUBLE_EQ(row[i]->x(), x);
        x += row[i]->width() + gap;
    }
    EXPECT_NEAR(x, 1200, 1e-9);  // the last gap reaches the right edge
}

TEST_F(ConsoleClipTest, ButtonsTappedOnTheLayerCopyClearAndClose) {
    log().addToLog(LogType::REST_SERVER, "response = {}");
    log().addToLog(LogType::SOCKET_SERVER, "request =PING");
    const std::string kept = log().getLogText();
    log().showConsole();
    ASSERT_TRUE(log().isViewConsole());
    EXPECT_EQ(console_->text(), kept);

    ASSERT_TRUE(stage_.tap("console/Copy"));
    ASSERT_EQ(clipboard_->texts.size(), 1u);
    EXPECT_EQ(clipboard_->texts.back(), kept);

    // Lines kept while it is on screen appear at once.
    log().addToLog(LogType::PLATFORM, "live");
    EXPECT_EQ(console_->text(), log().getLogText());
    EXPECT_NE(console_->textField()->text().find("platform: live"), std::string::npos);

    ASSERT_TRUE(stage_.tap("console/Clear"));
    EXPECT_EQ(log().getLogText(), "");
    EXPECT_EQ(console_->textField()->text(), "");
    log().addToLog(LogType::PLATFORM, "only");
    EXPECT_EQ(console_->text(), log().getLogText());
    EXPECT_NE(console_->text().find("platform: only"), std::string::npos);

    ASSERT_TRUE(stage_.tap("console/Close"));
    EXPECT_FALSE(log().isViewConsole());
    EXPECT_FALSE(onLayer());
    EXPECT_EQ(console_->textField()->text(), "");
    EXPECT_FALSE(stage_.tap("console/Copy"));  // off the layer: nothing to tap

    // Opened again: the whole kept text, with what came while it was closed.
    log().addToLog(LogType::PLATFORM, "while closed");
    log().showConsole();
    ASSERT_TRUE(onLayer());
    EXPECT_EQ(console_->text(), log().getLogText());
    EXPECT_NE(console_->textField()->text().find("while closed"), std::string::npos);
    // "lobby" and the console; a clip left over from the first opening would make three.
    EXPECT_EQ(stage_.root().numChildren(), 2u);
    log().showConsole();  // already on screen: nothing more
    EXPECT_EQ(stage_.root().numChildren(), 2u);
}

TEST_F(ConsoleClipTest, FieldShowsTheLastLinesThatFit) {
    geometry_ = {960, 60 + 5 * ConsoleClip::TEXT_SIZE * 1.2, 1};  // room for five lines
    for (int i = 1; i <= 12; ++i) log().addToLog(LogType::PLATFORM, "line " + std::to_string(i));
    log().showConsole();
    const std::string shown = console_->textField()->text();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 4);
    EXPECT_NE(shown.find("line 8"), std::string::npos);
    EXPECT_EQ(shown.find("line 7"), std::string::npos);
    EXPECT_EQ(shown.substr(shown.size() - 7), "line 12");
    log().addToLog(LogType::PLATFORM, "line 13");
    const std::string after = console_->textField()->text();
    EXPECT_EQ(after.find("line 8"), std::string::npos);
    EXPECT_EQ(after.substr(after.size() - 7), "line 13");
}

TEST(ConsoleClipWithoutParent, NeverShowsAndLogKeepsLines) {
    ConsoleClip console(nullptr, {});
    console.show("text");
    console.appendText("more");
    EXPECT_FALSE(console.isOnScreen());
    EXPECT_FALSE(console.isCreated());
}

TEST_F(ConsoleClipTest, DestroyedConsoleLeavesTheLayer) {
    log().showConsole();
    ASSERT_TRUE(onLayer());
    // `console_` dangles from here on, so the checks below ask the stage and the log instead.
    log().setConsole(nullptr);
    EXPECT_EQ(stage_.root().numChildren(), 1u);
    EXPECT_FALSE(log().isViewConsole());
}

// A drag over the field scrolls back through the lines and forward again, never past the
// first or the last; lines that come while it is scrolled back leave the view where it is.
TEST_F(ConsoleClipTest, ADragOverTheFieldScrollsBackThroughTheLines) {
    const double line = ConsoleClip::LINE_HEIGHT;
    geometry_ = {960, 60 + 5 * line, 2};  // five lines, at twice the size
    // These lines bypass the log and so carry no time or channel prefix, which lets the first
    // shown line be compared whole.
    for (int i = 1; i <= 12; ++i) console_->appendText("line " + std::to_string(i) + "\n");
    console_->show(console_->text());
    auto firstShown = [&] {
        const std::string t = console_->textField()->text();
        return t.substr(0, t.find('\n'));
    };
    // Drags down start near the top and drags up near the bottom, so both ends stay on the field.
    // A line is 16.8 units, 33.6 on the stage: three down run from 20 to 120.8, three up from 160
    // to 59.2.
    auto drag = [&](double lines) {
        // Stage units (the console is scaled by 2), within the field's 168 units.
        const double from = lines > 0 ? 20 : 160;
        stage_.pointerDown(100, from);
        stage_.pointerUp(100, from + lines * line * 2);
    };
    struct Step {
        const char* what;
        double drag;
        const char* first;
        // Lines between the end view and the present one. Twelve lines with five in view allow at
        // most 7, and the first line shown is 8 minus this.
        size_t back;
    };
    // Each step starts where the last one ended, so their order matters. Three drags of 3 would
    // make 9 but stop at 7; -2 and -3 lead to 5 and 2, and the last -3 stops at 0.
    const Step steps[] = {
        {"the end shows first", 0, "line 8", 0},
        {"three lines down: earlier lines", 3, "line 5", 3},
        {"three more", 3, "line 2", 6},
        {"past the first line: it stops there", 3, "line 1", 7},
        {"up again", -2, "line 3", 5},
        {"further up", -3, "line 6", 2},
        {"past the end: it stops there", -3, "line 8", 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.drag != 0) drag(s.drag);
        EXPECT_EQ(firstShown(), s.first);
        EXPECT_EQ(console_->scrolledBack(), s.back);
    }
    drag(3);
    drag(1);
    ASSERT_EQ(firstShown(), "line 4");
    console_->appendText("line 13\n");
    EXPECT_EQ(firstShown(), "line 4") << "a new line does not move a scrolled view";
    console_->setText("fresh\n");
    EXPECT_EQ(console_->scrolledBack(), 0u);
    EXPECT_EQ(console_->textField()->text(), "fresh");
}

}  // namespace
