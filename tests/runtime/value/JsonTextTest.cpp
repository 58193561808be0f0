/*
 * Checks reading and writing of JSON text, largely by comparing with nlohmann. For reading, a text
 * goes through the direct parser and also through nlohmann plus a conversion to Value, and both
 * must accept or refuse it and agree on the result. For writing, the appended text must match
 * nlohmann's dump, apart from whole reals, which are written as integers. Tables with fixed
 * expectations cover what the comparison leaves open: number kinds at the edges, the depth cap,
 * error positions and the mode that keeps numbers as written.
 */
#include "runtime/value/JsonText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "runtime/value/Value.h"

namespace {

using rt::Value;
using rt::ValueKind;

// The reading rules as they were when texts went through nlohmann first: the reference the
// direct reader must agree with.
Value viaNlohmann(const nlohmann::json& j) {
    using T = nlohmann::json::value_t;
    switch (j.type()) {
        case T::boolean: return Value(j.get<bool>());
        case T::string: return Value(j.get<std::string>());
        // Both integer branches leave the choice of kind to fromInteger, which takes the
        // narrowest: 2147483647 becomes an Int, 2147483648 a UInt and 4294967296 a Number.
        case T::number_integer: return Value::fromInteger(j.get<int64_t>());
        case T::number_unsigned: return Value::fromInteger(j.get<uint64_t>());
        case T::number_float: {
            const double d = j.get<double>();
            // A whole real within the 32-bit range counts as an integer, so "5.0" and "1e3" give
            // Int 5 and Int 1000. Negative zero is excepted because an integer would lose its
            // sign. The size limit also keeps the cast below in range, as converting a larger
            // double to int64_t could be undefined.
            if (std::trunc(d) == d && std::fabs(d) <= 4294967295.0 && !(d == 0.0 && std::signbit(d)))
                return Value::fromInteger(static_cast<int64_t>(d));
            return Value(d);
        }
        case T::array: {
            Value out = Value::makeList();
            // Recurses once per level without a cap of its own, so texts given to the reference
            // have to stay shallow.
            for (const auto& item : j) out.push(viaNlohmann(item));
            return out;
        }
        case T::object: {
            Value out = Value::makeMap();
            // nlohmann has already settled repeated keys in favour of the last one, so each key
            // arrives here once.
            for (auto it = j.begin(); it != j.end(); ++it) out.set(it.key(), viaNlohmann(it.value()));
            return out;
        }
        default: return Value();
    }
}

std::optional<Value> referenceRead(const std::string& text) {
    // The false turns exceptions off, and a syntax error then comes back as a discarded value.
    // That has to be caught before the conversion, whose default branch would turn it into null
    // and make a broken text look like a valid "null".
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return viaNlohmann(j);
}

// Same kind and value, reals bit for bit (so -0.0 and 0.0 differ).
bool identical(const Value& a, const Value& b) {
    // Kinds are compared first, so an Int 5 and a Number 5.0 are different here although their
    // numeric values are equal.
    if (a.kind() != b.kind()) return false;
    // The sign is compared separately because == takes -0.0 and 0.0 as equal. This reaches only a
    // number at the root; inside lists and maps the comparison is left to Value's own equality.
    if (a.isNumber()) return std::signbit(a.asNumber()) == std::signbit(b.asNumber()) && a.asNumber() == b.asNumber();
    return a == b;
}

TEST(JsonRead, AgreesWithTheFormerReaderOnValidAndInvalidTexts) {
    // The integers lie on both sides of the 32-bit and 64-bit limits. 9007199254740993 is 2^53 +
    // 1, which a double cannot hold, so both readers must round it alike. Many string entries are
    // invalid on purpose: lone surrogates, raw control characters, and UTF-8 that is cut short,
    // overlong or beyond the last code point.
    const char* texts[] = {
        // numbers
        "0",
        "-0",
        "-0.0",
        "0.0",
        "1",
        "-1",
        "2147483647",
        "2147483648",
        "-2147483648",
        "-2147483649",
        "4294967295",
        "4294967296",
        "9007199254740993",
        "9223372036854775807",
        "9223372036854775808",
        "-9223372036854775808",
        "-9223372036854775809",
        "18446744073709551615",
        "18446744073709551616",
        "123456789012345678901234567890",
        "5.0",
        "5.5",
        "1e3",
        "1E3",
        "1e+3",
        "1e-3",
        "2.5e-3",
        "1.7976931348623157e308",
        "4.9e-324",
        "2.2250738585072014e-308",
        "1e-400",
        "-1e-400",
        "0.000000000000000000000000000000000000000000000000001",
        "1e999",
        "-1e999",
        "2e308",
        "1e99999999999999999999",
        "1e-99999999999999999999",
        "0e999",
        "00",
        "01",
        "-01",
        "1.",
        ".5",
        "+1",
        "-",
        "1e",
        "1e+",
        "0x10",
        "NaN",
        "Infinity",
        "-Infinity",
        "1.5.5",
        "--1",
        // literals and structure
        "true",
        "false",
        "null",
        "tru",
        "nul",
        "falsey",
        "[]",
        "{}",
        "[1,2,3]",
        "[1,]",
        "[,1]",
        "[1 2]",
        "{\"a\":1,}",
        "{,}",
        "{\"a\"}",
        "{\"a\":}",
        "{1:2}",
        "{\"a\":1 \"b\":2}",
        " \t\r\n[ 1 , { \"k\" : [ ] } ] \n",
        "{} {}",
        "[] x",
        "",
        " ",
        "\xEF\xBB\xBF{}",
        "\xEF\xBB\xBF",
        "{\"a\":1,\"a\":2,\"b\":{\"a\":3},\"a\":4}",
        // strings and escapes
        "\"\"",
        "\"plain\"",
        "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"",
        "\"\\u0000\"",
        "\"\\u00e9\\u20AC\"",
        "\"\\ud83c\\udfb0\"",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"\\ud800\\u0041\"",
        "\"\\ud800x\"",
        "\"\\u12\"",
        "\"\\u12g4\"",
        "\"\\x\"",
        "\"\\",
        "\"a\nb\"",
        "\"a\x01\"",
        "\"a\x7f\"",
        "\"unterminated",
        // UTF-8
        "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB0\"",
        "\"\xC0\x80\"",
        "\"\xC1\xBF\"",
        "\"\xE0\x80\x80\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xF5\x80\x80\x80\"",
        "\"\xE2\x82\"",
        "\"\x80\"",
        "\"\xFF\"",
        "\"\xF0\x9F\x8E\"",
        "\"\xEF\xBF\xBF\"",
        "\"\xF4\x8F\xBF\xBF\"",
    };
    for (const std::string text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        std::string error;
        const auto direct = rt::json::parse(text, &error);
        const auto reference = referenceRead(text);
        // An assertion rather than an expectation, because the branch below reads both results and
        // must not do so when only one exists.
        ASSERT_EQ(direct.has_value(), reference.has_value()) << error;
        if (direct) {
            EXPECT_TRUE(identical(*direct, *reference)) << direct->debugString() << " vs " << reference->debugString();
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(JsonRead, NumbersAtTheEdgesHaveDefinedValues) {
    // The kind follows from the value after rounding: 1e-400 becomes 0.0, which is whole and hence
    // an Int, while -1e-400 becomes -0.0 and stays a Number. The integer one below the int64_t
    // minimum rounds to exactly -2^63.
    struct Case {
        const char* text;
        ValueKind kind;
        double value;
    } cases[] = {
        {"1e-400", ValueKind::Int, 0.0},       // below the smallest real: zero, never an error
        {"-1e-400", ValueKind::Number, -0.0},  // keeps its sign
        {"1e-99999999999999999999", ValueKind::Int, 0.0},
        {"-9223372036854775809", ValueKind::Number, -9223372036854775808.0},
        {"1.7976931348623157e308", ValueKind::Number, std::numeric_limits<double>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = Value::fromJsonText(c.text);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->kind(), c.kind);
        EXPECT_EQ(v->asNumber(), c.value);
        // Needed besides the comparison above, which would let 0.0 pass for -0.0.
        EXPECT_EQ(std::signbit(v->asNumber()), std::signbit(c.value));
    }
    // Too large is an error while too small is zero. The last text shows that one such number
    // inside a list makes the whole text fail.
    for (const char* tooLarge : {"1e999", "-1e999", "2e308", "1e99999999999999999999", "[1, 1e400]"}) {
        std::string error;
        EXPECT_FALSE(Value::fromJsonText(tooLarge, &error)) << tooLarge;
        EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    }
}

TEST(JsonRead, NumbersAsWrittenKeepWholeAndRealApart) {
    // In this mode the spelling decides: "5" is an Int and "5.0" a Number, where the default mode
    // makes both an Int. Whole numbers still take the narrowest kind, so 4294967295 is a UInt and
    // 4294967296 a Number.
    struct Case {
        const char* text;
        ValueKind kind;
        double value;
    } cases[] = {
        {"5", ValueKind::Int, 5},
        {"-5", ValueKind::Int, -5},
        {"0", ValueKind::Int, 0},
        {"-0", ValueKind::Number, -0.0},  // an int has no sign of zero
        {"5.0", ValueKind::Number, 5},
        {"1e3", ValueKind::Number, 1000},
        {"0.0", ValueKind::Number, 0},
        {"1e-400", ValueKind::Number, 0},
        {"2147483647", ValueKind::Int, 2147483647},
        {"-2147483648", ValueKind::Int, -2147483648.0},
        {"-2147483649", ValueKind::Number, -2147483649.0},
        {"4294967295", ValueKind::UInt, 4294967295.0},
        {"4294967296", ValueKind::Number, 4294967296.0},
        {"18446744073709551616", ValueKind::Number, 18446744073709551616.0},
        {"-9223372036854775809", ValueKind::Number, -9223372036854775808.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        rt::json::ParseError error;
        const auto v = rt::json::parse(c.text, error, Value::kMaxDepth, rt::json::Numbers::AsWritten);
        ASSERT_TRUE(v) << error.message;
        EXPECT_EQ(v->kind(), c.kind);
        EXPECT_EQ(v->asNumber(), c.value);
        EXPECT_EQ(std::signbit(v->asNumber()), std::signbit(c.value));
    }
    // The other rules stay: containers, errors and their places.
    rt::json::ParseError error;
    // The 8 is the depth allowed for this call, and the text uses two levels. The checks below
    // show that the number mode also reaches values inside containers: 2.0 stays a Number within a
    // map within a list.
    const auto list = rt::json::parse("[1, 1.5, {\"a\": 2.0}]", error, 8, rt::json::Numbers::AsWritten);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->at(0).isInt());
    EXPECT_TRUE(list->at(2).get("a").isNumber());
    // The number stands after a line break, so the reported line must be 2. The error kind lets a
    // caller tell a number that is too large from broken syntax without looking at the message.
    EXPECT_FALSE(rt::json::parse("[1,\n 1e999]", error, 8, rt::json::Numbers::AsWritten));
    EXPECT_EQ(error.kind, rt::json::ParseError::Kind::OutOfRange);
    EXPECT_EQ(error.line, 2u);
}

TEST(JsonRead, NestingIsCappedAtTheValueDepth) {
    // Wraps a 1 in the given number of levels; three levels of brackets give [[[1]]].
    const auto nested = [](int levels, const char* open, const char* close) {
        std::string s;
        for (int i = 0; i < levels; ++i) s += open;
        s += "1";
        for (int i = 0; i < levels; ++i) s += close;
        return s;
    };
    // The limit itself is still allowed, and the number in the middle does not count as a level.
    EXPECT_TRUE(Value::fromJsonText(nested(Value::kMaxDepth, "[", "]")));
    EXPECT_TRUE(Value::fromJsonText(nested(Value::kMaxDepth, "{\"k\":", "}")));
    // One level more is refused. The mixed text adds two levels per repeat, so with a limit of 10
    // its 6 repeats would make 12, which shows that lists and maps share one count. The million
    // unclosed brackets must fail on depth before the missing end is noticed, and without using up
    // the stack.
    for (const std::string& deep :
         {nested(Value::kMaxDepth + 1, "[", "]"), nested(Value::kMaxDepth + 1, "{\"k\":", "}"),
          nested(Value::kMaxDepth / 2 + 1, "[{\"k\":", "}]"), std::string(1000000, '[')}) {
        std::string error;
        EXPECT_FALSE(Value::fromJsonText(deep, &error));
        EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
    }
}

TEST(JsonRead, ErrorsNameTheirLineAndColumn) {
    // Lines and columns count from 1. In the third text the bad byte is the ninth: six characters
    // up to the space, the quote, the b, then the byte itself. A number out of range is reported
    // where it starts, not where it ends.
    struct Case {
        const char* text;
        const char* where;
    } cases[] = {
        {"", "line 1, column 1: unexpected end of text"},
        {"[1,\n  x]", "line 2, column 3"},
        {"{\"a\": \"b\xFF\"}", "line 1, column 9: invalid UTF-8"},
        {"{\"a\":1}\n\n  x", "line 3, column 3: unexpected text after the value"},
        {"[1e999]", "line 1, column 2: number out of range"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Value::fromJsonText(c.text, &error));
        EXPECT_NE(error.find(c.where), std::string::npos) << c.text << " -> " << error;
        // A search from the back limited to position 0 finds the text only at the very start, so
        // this checks the prefix of the message.
        EXPECT_EQ(error.rfind("not valid JSON", 0), 0u) << error;
    }
}

TEST(JsonRead, DuplicateKeysKeepTheLastValue) {
    const auto v = Value::fromJsonText(R"({"b":1,"a":2,"b":{"x":1},"a":3})");
    ASSERT_TRUE(v);
    // Four members with two different keys leave two entries. The later value wins even when it is
    // of another kind, as with "b", which goes from a number to a map.
    EXPECT_EQ(v->size(), 2u);
    EXPECT_EQ(v->get("a"), Value(3));
    EXPECT_EQ(v->get("b").get("x"), Value(1));
}

TEST(JsonRead, RandomMutationsOfAReplyAgreeWithTheFormerReader) {
    const std::string base =
        R"({"slots":[{"id":1,"name":"Ot \u00e9","rate":-2.5e-3,"on":true}],"n":null,"big":18446744073709551616})";
    // Mostly characters that mean something in JSON, plus bytes that form or break UTF-8, so that
    // edits often hit the grammar and not just the text in quotes.
    const char alphabet[] = "{}[]\":,.-+eE0123456789tfnu\\ \xC3\xA9\xFF";
    // A fixed seed makes a failure repeatable. The standard fixes this generator's output, and
    // plain remainders are used below because the results of the library's distributions may
    // differ between implementations.
    std::mt19937 random(7);
    for (int round = 0; round < 4000; ++round) {
        std::string text = base;
        for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits) {
            // At most three characters are removed from a much longer base, so the text is not
            // empty here and the remainder is defined.
            const size_t at = random() % text.size();
            // The minus one leaves out the NUL that ends the array.
            const char c = alphabet[random() % (sizeof alphabet - 1)];
            switch (random() % 3) {
                case 0: text[at] = c; break;
                case 1: text.insert(at, 1, c); break;
                default: text.erase(at, 1); break;
            }
        }
        const auto direct = rt::json::parse(text);
        const auto reference = referenceRead(text);
        ASSERT_EQ(direct.has_value(), reference.has_value()) << testing::PrintToString(text);
        if (direct) {
            ASSERT_TRUE(identical(*direct, *reference)) << testing::PrintToString(text);
        }
    }
}

TEST(JsonWrite, TextsAndRealsAreWrittenAsBefore) {
    // Strings with a NUL or a run of control characters are given with their length. The "A" after
    // the cut sequence is a literal of its own because it is a hex digit and would otherwise
    // become part of the escape before it.
    const std::string strings[] = {"",
                                   "plain",
                                   "quote \" backslash \\ slash /",
                                   std::string("\b\f\n\r\t\x01\x1f\x7f", 8),
                                   std::string("nul \0 inside", 12),
                                   "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB0",
                                   "a\xff",
                                   "\xC3",
                                   "\xE2\x82"
                                   "A",
                                   "\xF0\x9F\x8E",
                                   "\xED\xA0\x80",
                                   "\xC0\x80 overlong",
                                   "\x80\x80 stray",
                                   "\xF4\x90\x80\x80 too high"};
    for (const std::string& s : strings) {
        std::string out;
        rt::json::appendQuoted(out, s);
        // The arguments ask for compact output, no escaping of non-ASCII characters, and the
        // replacement character in place of invalid UTF-8 instead of an exception.
        EXPECT_EQ(out, nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
            << testing::PrintToString(s);
    }
    const double reals[] = {0.1,
                            -0.1,
                            0.5,
                            1.5e-7,
                            1e-4,
                            1.25e-4,
                            1e-5,
                            123.456,
                            1e15 + 0.5,
                            1e16,
                            1e21,
                            1.5e300,
                            1e-300,
                            5e-324,
                            9007199254740992.0,
                            9007199254740993.0 * 4,
                            -1e100,
                            3.0e10,
                            2.5e15,
                            1.7976931348623157e308,
                            0.3333333333333333,
                            -0.0};
    for (double d : reals) {
        std::string out;
        rt::json::appendNumber(out, d);
        // Whole reals below 2^53 are expected without a fraction, so 3.0e10 is written as
        // 30000000000. 2^53 itself and anything larger takes nlohmann's form for reals, and so
        // does -0.0, whose sign an integer would lose.
        std::string expected = std::trunc(d) == d && std::fabs(d) < 9007199254740992.0 && !(d == 0.0 && std::signbit(d))
                                   ? nlohmann::json(static_cast<int64_t>(d)).dump()
                                   : nlohmann::json(d).dump();
        EXPECT_EQ(out, expected) << d;
    }
    std::string out;
    rt::json::appendNumber(out, std::numeric_limits<double>::infinity());
    // JSON has no way to write infinity, so it does not survive a round trip.
    EXPECT_EQ(out, "null");
}

TEST(JsonWrite, WrittenTextReadsBackToTheSameValue) {
    const Value v = Value::makeMap({{"list", Value::makeList({1, -2, 4294967295u, 0.25, -0.0, 1e300, "x", nullptr})},
                                    {"text", std::string("\xE2\x82\xAC\n\"", 5)},
                                    {"flag", false},
                                    {"empty", Value::makeMap()}});
    const auto text = v.toJsonText();
    ASSERT_TRUE(text);
    const auto back = Value::fromJsonText(*text);
    ASSERT_TRUE(back);
    // Equality also compares kinds, so the map holds no small whole real: 3.0 would be written as
    // 3 and come back as an Int. 1e300 is whole too, but too large to become an integer.
    EXPECT_EQ(*back, v);
    EXPECT_TRUE(std::signbit(back->get("list").at(4).asNumber()));
}

}  // namespace
