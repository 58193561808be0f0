/*
 * Checks the dynamic Value type: how its kind is chosen, how containers are shared between copies,
 * what accessors return for the wrong kind, and how values turn into JSON text and back. Two
 * comparisons run through the tests and must be kept apart: sameAs, which compares containers by
 * identity, and ==, which compares contents. Failures are expected as return values, such as
 * false, null, a fallback or an empty optional, and not as exceptions.
 */
#include "runtime/value/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using rt::Value;
using rt::ValueKind;

TEST(ValueTest, KindNamesAreThePlatformClassNames) {
    // The C++ type passed to the constructor decides the kind, hence the explicit int32_t and
    // uint32_t. A typed value goes by its alias, and with an empty alias by the name of a plain
    // map.
    struct Case {
        Value value;
        const char* name;
    } cases[] = {
        {Value(), "null"},
        {Value("x"), "String"},
        {Value(int32_t{-1}), "int"},
        {Value(uint32_t{1}), "uint"},
        {Value(1.5), "Number"},
        {Value(true), "Boolean"},
        {Value::makeBytes({1, 2}), "ByteArray"},
        {Value::makeList(), "Array"},
        {Value::makeMap(), "Object"},
        {Value::makeTyped("Item"), "Item"},
        {Value::makeTyped(""), "Object"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.kindName(), c.name) << c.value.debugString();
}

TEST(ValueTest, ContainersAreSharedByReference) {
    Value map = Value::makeMap({{"a", 1}});
    Value copy = map;
    copy.set("b", Value("two"));
    EXPECT_EQ(map.get("b").asString(), "two");
    EXPECT_TRUE(map.sameAs(copy));

    Value list = Value::makeList({1, 2});
    Value inMap = Value::makeMap({{"list", list}});
    // What get returns still refers to the same list, so an item pushed through it shows up in the
    // outer variable, which grows from two to three.
    inMap.get("list").list()->push_back(Value(3));
    EXPECT_EQ(list.size(), 3u);

    Value bytes = Value::makeBytes({1});
    Value bytesCopy = bytes;
    bytesCopy.bytes()->push_back(2);
    EXPECT_EQ(bytes.size(), 2u);

    // Cloning is how to get an independent container; a change to the copy no longer reaches the
    // source.
    Value clone = map.clone();
    clone.set("c", Value(true));
    EXPECT_FALSE(map.has("c"));
    EXPECT_FALSE(map.sameAs(clone));
    EXPECT_FALSE(clone.sameAs(map));
}

// Numbers are compared by value across kinds, so int 5 is the same as 5.0. The int -1 and the uint
// 4294967295 differ although they share their 32 bits. A boolean is not the same as 1, nor an
// empty text the same as null.
TEST(ValueTest, SameAsComparesScalarsByValueAndContainersByIdentity) {
    struct Case {
        Value a, b;
        bool same;
    } cases[] = {
        {Value(), Value(), true},
        {Value("abc"), Value(std::string("abc")), true},
        {Value("abc"), Value("abd"), false},
        {Value(int32_t{5}), Value(uint32_t{5}), true},
        {Value(int32_t{5}), Value(5.0), true},
        {Value(int32_t{-1}), Value(uint32_t{4294967295u}), false},
        {Value(5.5), Value(5.5), true},
        {Value(true), Value(true), true},
        {Value(true), Value(int32_t{1}), false},
        {Value(""), Value(), false},
        {Value::makeMap(), Value::makeMap(), false},
        {Value::makeList({1}), Value::makeList({1}), false},
        {Value::makeBytes({1}), Value::makeBytes({1}), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.sameAs(c.b), c.same) << c.a.debugString() << " vs " << c.b.debugString();
    }
    // Deep equality is what round trips are checked with.
    EXPECT_EQ(Value::makeMap({{"a", Value::makeList({1, "x"})}}), Value::makeMap({{"a", Value::makeList({1, "x"})}}));
    EXPECT_NE(Value::makeMap({{"a", 1}}), Value::makeMap({{"a", 2}}));
    // Here == is stricter than sameAs: the kinds must match as well, although the numbers are
    // equal.
    EXPECT_NE(Value(int32_t{1}), Value(uint32_t{1}));
}

TEST(ValueTest, AccessorsFallBackForOtherKinds) {
    // Texts and numbers are not converted into each other: the text "7" gives the fallback and not
    // 7.
    EXPECT_EQ(Value(int32_t{7}).asString("none"), "none");
    EXPECT_EQ(Value("7").asInt(-1), -1);
    EXPECT_EQ(Value(7.9).asInt(), 7);
    // The fraction is cut off toward zero, so this is -7 and not -8.
    EXPECT_EQ(Value(-7.9).asInt(), -7);
    // 4000000000 is above the largest int32_t, 2147483647. asInt answers with the fallback instead
    // of wrapping around, while asIntClamped further down returns the nearest limit.
    EXPECT_EQ(Value(uint32_t{4000000000u}).asInt(-1), -1);
    EXPECT_EQ(Value(-1).asUInt(9), 9u);
    EXPECT_EQ(Value(std::nan("")).asInt(3), 3);
    EXPECT_EQ(Value(1e300).asUInt(3), 3u);
    EXPECT_EQ(Value(1e300).asIntClamped(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Value(uint32_t{4000000000u}).asIntClamped(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Value(-1e12).asIntClamped(), std::numeric_limits<int32_t>::min());
    // Clamping applies to numbers only; other kinds still give the fallback.
    EXPECT_EQ(Value("x").asIntClamped(4), 4);
    // There is no conversion from numbers to truth, so a 1 reads as false.
    EXPECT_FALSE(Value(int32_t{1}).asBool());
    // Reading from the wrong kind or past the end gives null, so lookups can be chained without
    // checks in between. A failed write is only noticed through its result, as set and push show
    // below.
    EXPECT_TRUE(Value().at(0).isNull());
    EXPECT_TRUE(Value::makeList({1}).at(5).isNull());
    EXPECT_TRUE(Value("s").get("k").isNull());
    EXPECT_FALSE(Value("s").set("k", 1));
    EXPECT_FALSE(Value::makeMap().push(1));

    // A typed value is read and written like a map and carries its alias on top.
    Value typed = Value::makeTyped("Item");
    EXPECT_TRUE(typed.set("value", "v"));
    EXPECT_EQ(typed.get("value").asString(), "v");
    EXPECT_TRUE(typed.isTyped("Item"));
    EXPECT_FALSE(typed.isTyped("Other"));
}

TEST(ValueTest, IntegersTakeTheNarrowestKind) {
    // The limits from both sides: -2147483648 is still an Int, and one less is a Number because a
    // UInt cannot be negative.
    EXPECT_EQ(Value::fromInteger(int64_t{-2147483648}).kind(), ValueKind::Int);
    EXPECT_EQ(Value::fromInteger(int64_t{2147483648}).kind(), ValueKind::UInt);
    EXPECT_EQ(Value::fromInteger(int64_t{4294967296}).kind(), ValueKind::Number);
    EXPECT_EQ(Value::fromInteger(int64_t{-2147483649}).kind(), ValueKind::Number);
    EXPECT_EQ(Value::fromInteger(uint64_t{18446744073709551615u}).kind(), ValueKind::Number);
}

TEST(ValueTest, JsonNumbersReadAsIntUintOrNumber) {
    // The value decides and not the spelling, so "5.0" and "1e3" are read as Int.
    struct Case {
        const char* json;
        ValueKind kind;
        double value;
    } cases[] = {
        {"0", ValueKind::Int, 0},
        {"-2147483648", ValueKind::Int, -2147483648.0},
        {"2147483647", ValueKind::Int, 2147483647.0},
        {"2147483648", ValueKind::UInt, 2147483648.0},
        {"4294967295", ValueKind::UInt, 4294967295.0},
        {"4294967296", ValueKind::Number, 4294967296.0},
        {"-2147483649", ValueKind::Number, -2147483649.0},
        {"5.0", ValueKind::Int, 5},
        {"5.25", ValueKind::Number, 5.25},
        {"1e3", ValueKind::Int, 1000},
        {"1.5e300", ValueKind::Number, 1.5e300},
        {"18446744073709551616", ValueKind::Number, 18446744073709551616.0},
    };
    for (const auto& c : cases) {
        auto v = Value::fromJsonText(c.json);
        ASSERT_TRUE(v) << c.json;
        EXPECT_EQ(v->kind(), c.kind) << c.json;
        EXPECT_EQ(v->asNumber(), c.value) << c.json;
    }
    // Kept apart from the table because its comparison would take -0.0 and 0.0 as equal.
    auto negZero = Value::fromJsonText("-0.0");
    ASSERT_TRUE(negZero);
    EXPECT_TRUE(negZero->isNumber());
    EXPECT_TRUE(std::signbit(negZero->asNumber()));
}

TEST(ValueTest, JsonRoundTripsKeepStructure) {
    const char* texts[] = {
        R"({"a":1,"b":[true,false,null,"x"],"c":{"d":-3.5,"e":"\u00e9\u0416\ud83c\udfb0"}})",
        R"([])",
        R"({})",
        R"("text")",
        R"(null)",
        R"([4294967295,2147483648,-1])",
    };
    for (const char* t : texts) {
        auto v = Value::fromJsonText(t);
        ASSERT_TRUE(v) << t;
        auto back = v->toJsonText();
        ASSERT_TRUE(back) << t;
        auto again = Value::fromJsonText(*back);
        ASSERT_TRUE(again) << *back;
        // The two values are compared and not the texts, since writing may spell the same content
        // differently, for example an escaped letter as plain UTF-8.
        EXPECT_EQ(*again, *v) << t << " -> " << *back;
    }
    auto v = Value::fromJsonText(R"({"k":"\u00e9"})");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->get("k").asString(), "\xc3\xa9");
}

TEST(ValueTest, JsonWritingOfOtherKinds) {
    Value typed = Value::makeTyped("Item");
    typed.set("value", 1);
    Value v = Value::makeMap({{"bytes", Value::makeBytes({0, 255})},
                              {"typed", typed},
                              {"nan", std::nan("")},
                              {"whole", 3.0},
                              {"frac", 0.5},
                              {"bad", std::string("a\xff")}});
    auto text = v.toJsonText();
    ASSERT_TRUE(text);
    // Keys come out in sorted order, not in the order given above. The other kinds lose something
    // on the way: bytes become a list of numbers, the typed value drops its alias, NaN turns into
    // null, 3.0 loses its fraction, and the invalid byte becomes the replacement character U+FFFD.
    EXPECT_EQ(*text,
              "{\"bad\":\"a\xef\xbf\xbd\",\"bytes\":[0,255],\"frac\":0.5,\"nan\":null,\"typed\":{\"value\":1},"
              "\"whole\":3}");
}

TEST(ValueTest, BadJsonIsReportedNotThrown) {
    const char* texts[] = {"",   "{",    "{\"a\":}", "[1,2",    "tru", "{\"a\" 1}", "\"unterminated",
                           "01", "[1,]", "{} {}",    "\"\xff\""};
    for (const char* t : texts) {
        std::string error;
        EXPECT_FALSE(Value::fromJsonText(t, &error)) << t;
        EXPECT_FALSE(error.empty()) << t;
    }
    // Unclosed brackets are a syntax error too, but the depth limit has to stop the reader first,
    // which the error text confirms.
    std::string deep(100000, '[');
    std::string error;
    EXPECT_FALSE(Value::fromJsonText(deep, &error));
    EXPECT_NE(error.find("deep"), std::string::npos);
    // Brackets inside texts do not count as nesting.
    std::string quoted = "\"" + std::string(1000, '[') + "\"";
    EXPECT_TRUE(Value::fromJsonText(quoted));
}

TEST(ValueTest, CyclicValuesFailToSerialiseInsteadOfRecursingForever) {
    Value map = Value::makeMap();
    // The map now contains itself, so anything that follows its entries needs a limit to come to
    // an end.
    map.set("self", map);
    EXPECT_FALSE(map.toJsonText());
    // A failed clone shows only as a null value, so a caller has to check for it.
    EXPECT_TRUE(map.clone().isNull());
    EXPECT_FALSE(map.debugString().empty());
    map.erase("self");  // break the cycle so the map is freed
}

}  // namespace
