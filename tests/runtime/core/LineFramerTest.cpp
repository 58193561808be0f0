#include "runtime/core/LineFramer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/TraceCapture.h"

namespace {

using Lines = std::vector<std::string>;

Lines feed(rt::LineFramer& framer, std::string_view text) {
    framer.feed(text);
    Lines lines;
    while (const auto line = framer.next()) lines.emplace_back(*line);
    return lines;
}

TEST(LineFramer, KeepsTheUnfinishedPieceUntilItsLineEnd) {
    rt::LineFramer f;
    EXPECT_EQ(feed(f, "GETF 1\nGETB 2\n"), (Lines{"GETF 1", "GETB 2"}));
    EXPECT_EQ(feed(f, "GE"), Lines{});
    EXPECT_EQ(f.pending(), "GE");
    EXPECT_EQ(feed(f, "TC 5"), Lines{});
    EXPECT_EQ(feed(f, "00\nSE"), (Lines{"GETC 500"}));
    EXPECT_EQ(feed(f, "TB 3\n\n"), (Lines{"SETB 3", ""}));
    EXPECT_TRUE(f.pending().empty());
    // A multi-byte character split between reads joins again.
    const std::string euro = "\xe2\x82\xac";
    EXPECT_EQ(feed(f, "HELP " + euro.substr(0, 1)), Lines{});
    EXPECT_EQ(feed(f, euro.substr(1) + "\n"), (Lines{"HELP " + euro}));
    feed(f, "half");
    f.clear();
    EXPECT_EQ(feed(f, "PING 1\n"), (Lines{"PING 1"}));
}

TEST(LineFramer, LinesAreViewsIntoItsBuffer) {
    rt::LineFramer f;
    f.feed("A 1\nB 2\n");
    const auto first = f.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, "A 1");
    EXPECT_GE(first->data(), f.pending().data() - 4);  // inside the buffer, before what is left
    EXPECT_EQ(f.pending(), "B 2\n");
}

TEST(LineFramer, OneRuleForOverlongLinesWhetherTheirEndCameOrNot) {
    testsupport::TraceCapture trace;
    rt::LineFramer f("math", 8);
    // Ended in the same read: the line goes, its neighbours stay.
    EXPECT_EQ(feed(f, "OK 1\n123456789\nOK 2\n"), (Lines{"OK 1", "OK 2"}));
    // Exactly the bound is still a line.
    EXPECT_EQ(feed(f, "12345678\n"), (Lines{"12345678"}));
    // Without its end: dropped as soon as it passes the bound, and the rest of it up to its end.
    EXPECT_EQ(feed(f, "12345"), Lines{});
    EXPECT_EQ(feed(f, "6789"), Lines{});
    EXPECT_TRUE(f.pending().empty());
    EXPECT_EQ(feed(f, "still the same line"), Lines{});
    EXPECT_EQ(feed(f, " end\nOK 3\nOK"), (Lines{"OK 3"}));
    EXPECT_EQ(f.pending(), "OK");
    EXPECT_EQ(trace.lines().size(), 2u);
    EXPECT_EQ(f.dropped(), 2u);
    EXPECT_TRUE(trace.contains("dropped"));
    // A new connection ends the dropping too.
    feed(f, "123456789");
    f.clear();
    EXPECT_EQ(feed(f, "OK 4\n"), (Lines{"OK 4"}));
}

TEST(LineFramer, AHandlerMayClearOrFeedWhileLinesAreTaken) {
    rt::LineFramer f;
    f.feed("A\nB\nC\n");
    ASSERT_EQ(f.next(), "A");
    f.clear();  // the connection closed inside the handler of "A"
    EXPECT_FALSE(f.next());
    f.feed("D\nE");
    ASSERT_EQ(f.next(), "D");
    f.feed("\nF\n");  // more arrived inside the handler of "D"
    EXPECT_EQ(f.next(), "E");
    EXPECT_EQ(f.next(), "F");
    EXPECT_FALSE(f.next());
}

TEST(LineFramer, AnyCutOfTheStreamGivesTheSameLines) {
    std::mt19937 random(11);
    std::string stream;
    Lines expected;
    for (int i = 0; i < 300; ++i) {
        std::string line(random() % 40, 'a');
        for (char& c : line) c = static_cast<char>('a' + random() % 26);
        expected.push_back(line);
        stream += line + "\n";
    }
    for (int round = 0; round < 50; ++round) {
        rt::LineFramer f;
        Lines got;
        for (size_t at = 0; at < stream.size();) {
            const size_t step = 1 + random() % 64;
            for (auto& l : feed(f, std::string_view(stream).substr(at, step))) got.push_back(l);
            at += step;
        }
        ASSERT_EQ(got, expected);
        EXPECT_TRUE(f.pending().empty());
    }
}

}  // namespace
