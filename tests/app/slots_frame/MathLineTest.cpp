#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/slots/frame/MathLine.h"
#include "app/slots/frame/MathLineReader.h"

namespace {

using app::MathLine;
using app::MathLineReader;
using Lines = std::vector<std::string>;

TEST(MathLineReader, KeepsTheUnfinishedPieceUntilItsLineEnd) {
    MathLineReader r;
    EXPECT_EQ(r.feed("GETF 1\nGETB 2\n"), (Lines{"GETF 1", "GETB 2"}));
    EXPECT_EQ(r.feed("GE"), Lines{});
    EXPECT_EQ(r.pending(), "GE");
    EXPECT_EQ(r.feed("TC 5"), Lines{});
    EXPECT_EQ(r.feed("00\nSE"), (Lines{"GETC 500"}));
    EXPECT_EQ(r.feed("TB 3\n\n"), (Lines{"SETB 3", ""}));
    EXPECT_TRUE(r.pending().empty());
    // A multi-byte character split between reads joins again.
    const std::string euro = "\xe2\x82\xac";
    EXPECT_EQ(r.feed("HELP " + euro.substr(0, 1)), Lines{});
    EXPECT_EQ(r.feed(euro.substr(1) + "\n"), (Lines{"HELP " + euro}));
    r.feed("half");
    r.clear();
    EXPECT_EQ(r.feed("PING 1\n"), (Lines{"PING 1"}));
}

TEST(MathLineReader, AnEndlessLineIsDroppedUpToItsLineEnd) {
    MathLineReader r;
    const std::string chunk(64 * 1024, 'x');
    for (size_t sent = 0; sent <= MathLineReader::MAX_PENDING; sent += chunk.size()) EXPECT_TRUE(r.feed(chunk).empty());
    EXPECT_TRUE(r.pending().empty());
    EXPECT_EQ(r.feed("xxxx\nGETF 2\n"), (Lines{"GETF 2"}));
}

TEST(MathLine, CutsCommandAndArgumentText) {
    struct Case {
        const char* line;
        const char* command;
        const char* text;
    };
    const Case cases[] = {{"GETF 12", "GETF", "12"}, {"TAKE", "TAKE", ""},     {"ERRO ROTA 5", "ERRO", "ROTA 5"},
                          {"GTR", "GTR", ""},        {"GTREX1 2", "GTRE", "1 2"}, {"PING ", "PING", ""}};
    for (const Case& c : cases) {
        const auto m = MathLine::cut(c.line);
        EXPECT_EQ(m.command, c.command) << c.line;
        EXPECT_EQ(m.text, c.text) << c.line;
    }
}

TEST(MathLine, NumbersOfTheProtocol) {
    struct Case {
        const char* text;
        int64_t value;
    };
    const Case cases[] = {{"500", 500},   {" 150 ", 150}, {"", 0},  {"abc", 0},          {"12a", 0},
                          {"-3", -3},     {"+4", 4},      {"0", 0}, {"1234567890123456", 0}, {"999999999999999", 999999999999999}};
    for (const Case& c : cases) EXPECT_EQ(MathLine::toWhole(c.text), c.value) << c.text;
    EXPECT_EQ(MathLine::fields("0 1500  2"), (Lines{"0", "1500", "", "2"}));
}

TEST(MathLine, WireWordsAndTerminals) {
    for (const char* ok : {"demo", "gp|123", "gp|Ünal", "x"}) EXPECT_TRUE(MathLine::isWireWord(ok)) << ok;
    for (const char* bad : {"", "a b", "a\tb", "a\nb", "a\rb", "\x7f", "a\xc2\x85", "a\xc2\xa0" "b", "\xff", "\xe2\x82",
                            "a\xe2\x80\xa8"}) {
        EXPECT_FALSE(MathLine::isWireWord(bad)) << bad;
    }
    for (const char* ok : {"0", "5", "-1", "123456789012345678"}) EXPECT_TRUE(MathLine::isDecimalInteger(ok)) << ok;
    for (const char* bad : {"", "-", "1 2", "1.5", "x", "1234567890123456789"})
        EXPECT_FALSE(MathLine::isDecimalInteger(bad)) << bad;
    EXPECT_EQ(MathLine::characterCount("OPEN \xc3\x9c"), 6u);
}

}  // namespace
