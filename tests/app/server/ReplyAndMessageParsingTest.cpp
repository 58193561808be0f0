// The pure readers behind the client: reply decoding, the app socket's framing and fields, and
// the method name of a request address.
#include <gtest/gtest.h>

#include <cmath>

#include "app/server/ServerReplyDecoder.h"
#include "app/server/ServerUrlLoader.h"
#include "app/server/SocketMessageParser.h"

namespace {

using app::ServerReplyDecoder;
using app::SocketMessageParser;

// The two flags are checked apart because a text can be readable JSON and still give no reply:
// "[1,2]", "null" and "{}" are parsed, but decode returns no map for them.
TEST(ServerReplyDecoderTest, CompleteMustBeSetForAReplyToCount) {
    struct Case {
        const char* text;
        bool parsed;
        bool counts;
    };
    // Reading starts at the first "{" when there is one, so the text before it in "<html>{...}" is
    // skipped. "[1,2]" and "null" have no brace and are read whole. Anything left after the value
    // makes the parse fail, as " trailing" does.
    const std::vector<Case> cases = {
        {"{\"complete\":true}", true, true},
        {"{\"complete\":1}", true, true},
        {"{\"complete\":\"yes\"}", true, true},
        {"{\"complete\":\"false\"}", true, true},  // a non-empty text is set
        {"{\"complete\":{}}", true, true},
        {"{\"complete\":false}", true, false},
        {"{\"complete\":0}", true, false},
        {"{\"complete\":0.0}", true, false},
        {"{\"complete\":\"\"}", true, false},
        {"{\"complete\":null}", true, false},
        {"{}", true, false},
        {"[{\"complete\":true}]", false, false},  // read from its "{": the "]" is left over
        {"[1,2]", true, false},
        {"  {\"complete\":true}", true, true},
        {"<html>{\"complete\":true}", true, true},
        {"{\"complete\":true} trailing", false, false},
        {"", false, false},
        {"null", true, false},
        {"{\"complete\":true,\"deep\":", false, false},
    };
    // The input is printed with each failure, since the table gives its rows no names.
    for (const auto& c : cases) {
        const auto r = ServerReplyDecoder::decode(c.text);
        EXPECT_EQ(r.parsed, c.parsed) << c.text;
        EXPECT_EQ(r.reply.isMap(), c.counts) << c.text;
    }
    // Nesting far beyond any reply is refused, not followed.
    std::string deep(100000, '[');
    // The map begins with a set "complete", so an early look at that key must not be enough.
    // 100000 open brackets would also exhaust the stack of a reader that recursed once for each.
    EXPECT_FALSE(ServerReplyDecoder::decode("{\"complete\":true,\"x\":" + deep).reply.isMap());
}

TEST(SocketMessageParserTest, AnArrivalSplitsAtItsLineEnds) {
    struct Case {
        std::string arrival;
        std::vector<std::string> texts;
        std::vector<size_t> lengths;
    };
    // The length counts UTF-16 units and includes the line end, while the text leaves the line end
    // out. "RT\r\n" is 2 + 2 = 4. The row with Cyrillic and an emoji is 1 for T, 1 for the
    // two-byte letter, 2 for the four-byte emoji and 1 for the line end, so 5. An unfinished last
    // line counts just its own characters.
    const std::vector<Case> cases = {
        {"AO12\n", {"AO12"}, {5}},
        {"AO12\nC5|0\n", {"AO12", "C5|0"}, {5, 5}},
        {"AO12\nC5|0", {"AO12", "C5|0"}, {5, 4}},
        {"Tonly", {"Tonly"}, {5}},
        {"\n\nP\n", {"", "", "P"}, {1, 1, 2}},
        {"RT\r\n", {"RT"}, {4}},
        {"T\xD0\x96\xF0\x9F\x98\x80\n", {"T\xD0\x96\xF0\x9F\x98\x80"}, {5}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        const auto messages = SocketMessageParser::split(c.arrival);
        // A wrong count must stop the test here, because the loop below indexes the expected
        // vectors by the same i.
        ASSERT_EQ(messages.size(), c.texts.size()) << c.arrival;
        for (size_t i = 0; i < messages.size(); ++i) {
            EXPECT_EQ(messages[i].text, c.texts[i]) << c.arrival;
            EXPECT_EQ(messages[i].length, c.lengths[i]) << c.arrival;
        }
    }
}

TEST(SocketMessageParserTest, AcknowledgementsCarryOnlyAPrintableKind) {
    struct Case {
        std::string arrival;
        std::optional<std::string> ack;
    };
    // An acknowledgement is "p", the message's first character and its length, so "AO7\n" gives
    // "pA4". The first character may take several bytes and is copied whole. The expected literals
    // are split before "3" because a hex escape would otherwise take that digit in.
    const std::vector<Case> cases = {
        {"AO7\n", "pA4"},
        {"C1|2", "pC4"},
        {"P\n", std::nullopt},
        {"\n", std::nullopt},
        {" blank\n", std::nullopt},
        {"\x01x\n", std::nullopt},
        {"\x7F\n", std::nullopt},
        {"\xD0\x96x\n",
         "p\xD0\x96"
         "3"},
        {"\xF0\x9F\x98\x80\n",
         "p\xF0\x9F\x98\x80"
         "3"},
        {"\xC2\x85next\n", std::nullopt},  // a C1 control character
        {"\xD0x\n", std::nullopt},         // a broken sequence
        {"\xFFx\n", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto messages = SocketMessageParser::split(c.arrival);
        ASSERT_EQ(messages.size(), 1u) << c.arrival;
        EXPECT_EQ(SocketMessageParser::acknowledgement(messages[0]), c.ack) << c.arrival;
    }
}

TEST(SocketMessageParserTest, NumbersAreReadLikeTheLeadingPartOfTheField) {
    struct Case {
        const char* text;
        uint32_t asUnsigned;
        int32_t asSigned;
    };
    // Reading stops at the first character that does not fit, so "1.9" gives 1. Values out of
    // range stick at the nearest limit of the type: "4294967295" fits the unsigned reader but
    // becomes 2147483647 in the signed one, and a negative number becomes 0 when read as unsigned.
    for (const Case& c :
         {Case{"42", 42, 42}, Case{"  42abc", 42, 42}, Case{"-7", 0, -7}, Case{"+9", 9, 9}, Case{"abc", 0, 0},
          Case{"", 0, 0}, Case{"-", 0, 0}, Case{"4294967295", 4294967295u, 2147483647},
          Case{"99999999999999999999999", 4294967295u, 2147483647}, Case{"-99999999999", 0, -2147483647 - 1},
          Case{"1.9", 1, 1}}) {
        EXPECT_EQ(SocketMessageParser::unsignedNumber(c.text), c.asUnsigned) << c.text;
        EXPECT_EQ(SocketMessageParser::signedNumber(c.text), c.asSigned) << c.text;
    }
    struct Real {
        const char* text;
        double value;
    };
    // An exponent without digits is dropped, so "2e" is 2, and "0x10" ends after its "0". Words
    // such as "nan" and a value too large for a double give 0, so no infinity or NaN comes out of
    // a field.
    for (const Real& r : {Real{"1.5", 1.5}, Real{"-0.25x", -0.25}, Real{"2e3", 2000}, Real{"2e", 2}, Real{".5", 0.5},
                          Real{"nan", 0}, Real{"inf", 0}, Real{"0x10", 0}, Real{"1e999", 0}, Real{"", 0}}) {
        EXPECT_DOUBLE_EQ(SocketMessageParser::realNumber(r.text), r.value) << r.text;
    }
}

TEST(SocketMessageParserTest, RecordsFromTheirFields) {
    // The fields are passed without the message letter. The second argument becomes isQuickAdd,
    // which is not read from the text.
    const auto c = SocketMessageParser::coins("12|7", false);
    EXPECT_EQ(c.couinsInBalance, 12u);
    EXPECT_EQ(c.couinsInGame, 7u);
    EXPECT_FALSE(c.isBonus || c.isOffer || c.isQuickAdd);
    const auto bonus = SocketMessageParser::coins("1|2|T|Tx", true);
    EXPECT_TRUE(bonus.isBonus);
    EXPECT_FALSE(bonus.isOffer);  // exactly "T"
    EXPECT_TRUE(bonus.isQuickAdd);
    const auto bare = SocketMessageParser::coins("", false);
    EXPECT_EQ(bare.couinsInBalance, 0u);

    // The fields go by position: the fifth is superBonusWin, the sixth risk and the seventh
    // freeSpinsCount.
    const auto w = SocketMessageParser::winSpin("5|1|2|3|4|x|6");
    EXPECT_EQ(w.superBonusWin, 4u);
    EXPECT_DOUBLE_EQ(w.risk, 0);  // present but not a number
    EXPECT_EQ(w.freeSpinsCount, 6u);
    // A missing risk is NaN and an unreadable one is 0, so a caller can tell the two apart.
    EXPECT_TRUE(std::isnan(SocketMessageParser::winSpin("5|1").risk));

    const auto l = SocketMessageParser::limit("0");
    EXPECT_EQ(l.delta, 0);
    EXPECT_EQ(l.gameCredit, 0u);

    EXPECT_TRUE(SocketMessageParser::session("T"));
    for (const char* other : {"", "F", "TT", "t", "T "}) EXPECT_FALSE(SocketMessageParser::session(other)) << other;

    EXPECT_FALSE(SocketMessageParser::achievements("").has_value());
    EXPECT_FALSE(SocketMessageParser::achievements("1|2|3|4").has_value());
    // Achievements come in groups of three fields, and empty fields count. The closing bar adds a
    // sixth, empty field, which makes two full groups: "1", "2", "a" and "", "x", "". The four
    // fields above do not divide by three and are refused as a whole.
    const auto h = SocketMessageParser::achievements("1|2|a||x|");
    ASSERT_TRUE(h.has_value());
    ASSERT_EQ(h->size(), 2u);
    EXPECT_EQ((*h)[1][0], "");
    EXPECT_EQ((*h)[1][2], "");
    EXPECT_EQ(SocketMessageParser::fields("a||b"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(ServerUrlLoaderTest, TheMethodNameIsThePieceBeforeThePlatform) {
    struct Case {
        const char* url;
        const char* method;
    };
    // The query is cut off before the path is split; otherwise "?x=/y/z" would give "y" instead of
    // "a". With nothing in front of the last piece the name is "unknown".
    for (const Case& c :
         {Case{"http://h:1/rest/login/gp", "login"}, Case{"http://h/rest/mobile_init/gp?rand=17", "mobile_init"},
          Case{"http://h/payment/gp?rand=1", "payment"}, Case{"http://h/rest/a/gp?x=/y/z", "a"}, Case{"gp", "unknown"},
          Case{"/gp", "unknown"}, Case{"login/gp", "login"}}) {
        EXPECT_EQ(app::ServerUrlLoader::methodNameOf(c.url), std::string(c.method)) << c.url;
    }
}

}  // namespace
