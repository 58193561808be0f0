/*
 * Exercises a clipboard that keeps its text in memory and can also pipe it to an external copy
 * program. The program runs alongside the event loop, so tests that start one pump the loop until
 * no copy is running before they look at the result. Ordinary commands stand in for the copy
 * program: one that stores its input, one that fails and one that never reads.
 */
#include "runtime/services/Clipboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "tests/support/Pump.h"
#include "tests/support/TraceCapture.h"

namespace {

namespace fs = std::filesystem;

class DesktopClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tolvane-clip-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The loop is built on the clock, so the clock has to be declared first; it is also destroyed
    // last.
    rt::SystemClock clock_;
    rt::EventLoop loop_{clock_};
    fs::path dir_;
};

TEST_F(DesktopClipboardTest, WithoutACommandTheTextStaysInMemory) {
    rt::DesktopClipboard clip(loop_);
    EXPECT_EQ(clip.text(), "");
    clip.setText("one\ntwo\n");
    EXPECT_EQ(clip.text(), "one\ntwo\n");
    EXPECT_EQ(clip.runningCopies(), 0u);
}

TEST_F(DesktopClipboardTest, HandsTheWholeTextToTheCopyProgram) {
    const auto out = dir_ / "copied.txt";
    // tee writes its standard input to the named file, which lets the test compare what the
    // program really received.
    rt::DesktopClipboard clip(loop_, {"tee", out.string()});
    // Larger than a socket buffer, so the write really runs on the loop; with a quote and a
    // dollar sign that a shell would have read.
    std::string text = "9:5:3 rest_server: '$HOME' \"x\"; echo no\n";
    while (text.size() < 600'000) text += text;
    // The text is 40 bytes long and doubles until it passes 600,000, which ends at 655,360.
    clip.setText(text);
    // The text can be read back at once, without waiting for the program.
    EXPECT_EQ(clip.text(), text);
    // The file is complete only when the program has ended, so it is read after this wait.
    ASSERT_TRUE(testsupport::pumpUntil(loop_, [&] { return clip.runningCopies() == 0; }));
    EXPECT_EQ(slurp(out), text);
}

TEST_F(DesktopClipboardTest, FailingOrMissingProgramsAreReportedAndTheTextIsKept) {
    {
        testsupport::TraceCapture trace;
        rt::DesktopClipboard clip(loop_, {"false"});
        clip.setText("kept");
        ASSERT_TRUE(testsupport::pumpUntil(loop_, [&] { return clip.runningCopies() == 0; }));
        // The command false does nothing but exit with status 1.
        EXPECT_TRUE(trace.contains("exited with status 1"));
        EXPECT_EQ(clip.text(), "kept");
    }
    {
        testsupport::TraceCapture trace;
        rt::DesktopClipboard clip(loop_, {(dir_ / "no-such-program").string()});
        clip.setText("kept too");
        // A program that cannot be started is reported within setText itself, so the loop is not
        // pumped here.
        EXPECT_TRUE(trace.contains("cannot start"));
        EXPECT_EQ(clip.runningCopies(), 0u);
        EXPECT_EQ(clip.text(), "kept too");
    }
}

TEST_F(DesktopClipboardTest, ProgramThatNeverFinishesIsStopped) {
    testsupport::TraceCapture trace;
    // The last argument is the time limit, which runs out long before sleep would end by itself.
    rt::DesktopClipboard clip(loop_, {"sleep", "60"}, 100);
    clip.setText(std::string(1 << 20, 'x'));  // never read: the write cannot complete
    ASSERT_EQ(clip.runningCopies(), 1u);
    ASSERT_TRUE(testsupport::pumpUntil(loop_, [&] { return clip.runningCopies() == 0; }));
    EXPECT_TRUE(trace.contains("did not finish in time"));
}

TEST_F(DesktopClipboardTest, DestroyingWhileACopyRunsStopsIt) {
    auto clip = std::make_unique<rt::DesktopClipboard>(loop_, std::vector<std::string>{"sleep", "60"});
    clip->setText(std::string(1 << 20, 'y'));
    ASSERT_EQ(clip->runningCopies(), 1u);
    // Goes away while the program is running and its input is only partly written.
    clip.reset();
    // The aborted write and the cancelled timers must not reach the dead clipboard.
    loop_.runUntil([] { return false; }, std::chrono::milliseconds(50));
    // There is no value to compare; getting here without a crash is the result.
    SUCCEED();
}

}  // namespace
