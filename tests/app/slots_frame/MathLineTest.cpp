/*
 * Pins the text rules of the line protocol by running tables of inputs through the static
 * functions of MathLine. One test cuts a line into command and argument text, one turns such text
 * into whole numbers and fields, and one checks words, decimal integers and character counts. The
 * tests share no state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/slots/frame/MathLine.h"

namespace {

using app::MathLine;
using Lines = std::vector<std::string>;

TEST(MathLine, CutsCommandAndArgumentText) {
    struct Case {
        const char* line;
        const char* command;
        const char* text;
    };
    // The command is the first four characters and the text starts after one more, whatever that
    // one is: in GTREX1 2 the X is dropped and 1 2 remains.
    const Case cases[] = {{"GETF 12", "GETF", "12"}, {"TAKE", "TAKE", ""},        {"ERRO ROTA 5", "ERRO", "ROTA 5"},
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
    // Fifteen digits still convert and sixteen give 0, so a number that is too long reads the same
    // as text that is no number.
    const Case cases[] = {{"500", 500},
                          {" 150 ", 150},
                          {"", 0},
                          {"abc", 0},
                          {"12a", 0},
                          {"-3", -3},
                          {"+4", 4},
                          {"0", 0},
                          {"1234567890123456", 0},
                          {"999999999999999", 999999999999999}};
    for (const Case& c : cases) EXPECT_EQ(MathLine::toWhole(c.text), c.value) << c.text;
    EXPECT_EQ(MathLine::fields("0 1500  2"), (Lines{"0", "1500", "", "2"}));
}

TEST(MathLine, WireWordsAndTerminals) {
    for (const char* ok : {"demo", "gp|123", "gp|Ünal", "x"}) EXPECT_TRUE(MathLine::isWireWord(ok)) << ok;
    // The split literal keeps the b out of the hex escape before it. The last three cases are a
    // byte that UTF-8 does not use, a character cut short and a Unicode line separator.
    for (const char* bad : {"", "a b", "a\tb", "a\nb", "a\rb", "\x7f", "a\xc2\x85",
                            "a\xc2\xa0"
                            "b",
                            "\xff", "\xe2\x82", "a\xe2\x80\xa8"}) {
        EXPECT_FALSE(MathLine::isWireWord(bad)) << bad;
    }
    for (const char* ok : {"0", "5", "-1", "123456789012345678"}) EXPECT_TRUE(MathLine::isDecimalInteger(ok)) << ok;
    // The limit is one of length: eighteen digits pass and nineteen fail, although this
    // nineteen-digit value would fit into 64 bits.
    for (const char* bad : {"", "-", "1 2", "1.5", "x", "1234567890123456789"})
        EXPECT_FALSE(MathLine::isDecimalInteger(bad)) << bad;
    EXPECT_EQ(MathLine::characterCount("OPEN \xc3\x9c"), 6u);
}

}  // namespace
