/*
 * Checks the binary form of a Value by encoding it, decoding the bytes and comparing, then by
 * feeding the decoder input that is cut, altered or built by hand. Encoding and decoding both give
 * an optional result, and a failed decode also fills in an error text when the caller passes one.
 * Salvaging is the lenient way in: it returns the leading entries of a damaged map and tells
 * through a flag whether the map was whole.
 */
#include "runtime/value/BinaryCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <cmath>
#include <limits>

namespace {

using rt::BinaryCodec;
using rt::Value;

// The shared sample for the round trip, truncation and corruption tests, so a kind added here is
// covered by all three. It holds the extremes of both integer kinds, empty containers, an empty
// key and nesting. NaN stays out because it is not equal to itself and would spoil the comparison
// of the whole map.
Value everyKind() {
    Value item = Value::makeTyped("Item");
    item.set("value", Value::makeList({1, "two"}));
    item.set("encrypted", false);
    return Value::makeMap({
        {"null", Value()},
        {"text", Value("h\xc3\xa9llo \xf0\x9f\x8e\xb0")},
        {"empty", Value("")},
        {"int", Value(std::numeric_limits<int32_t>::min())},
        {"uint", Value(std::numeric_limits<uint32_t>::max())},
        {"real", Value(-1234.5e-10)},
        {"inf", Value(std::numeric_limits<double>::infinity())},
        {"true", Value(true)},
        {"false", Value(false)},
        {"bytes", Value::makeBytes({0, 1, 0x80, 0xff})},
        {"nobytes", Value::makeBytes()},
        {"list", Value::makeList({Value(), Value::makeMap({{"k", 1}}), Value::makeList()})},
        {"item", item},
        {"", Value("empty key")},
    });
}

TEST(BinaryCodecTest, RoundTripKeepsEveryKindAndTheAlias) {
    Value v = everyKind();
    auto bytes = BinaryCodec::encode(v);
    ASSERT_TRUE(bytes);
    auto back = BinaryCodec::decode(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, v);
    EXPECT_EQ(back->get("item").alias(), "Item");
    EXPECT_EQ(back->get("uint").kind(), rt::ValueKind::UInt);
    EXPECT_EQ(back->get("int").kind(), rt::ValueKind::Int);

    auto nan = BinaryCodec::encode(Value(std::nan("")));
    ASSERT_TRUE(nan);
    auto nanBack = BinaryCodec::decode(*nan);
    ASSERT_TRUE(nanBack);
    EXPECT_TRUE(std::isnan(nanBack->asNumber()));

    // A value needs no map or list around it: scalars are encoded as the root here.
    for (const Value& scalar : {Value(), Value(0), Value("x"), Value(true), Value(2.5)}) {
        auto b = BinaryCodec::encode(scalar);
        ASSERT_TRUE(b);
        auto s = BinaryCodec::decode(*b);
        ASSERT_TRUE(s);
        EXPECT_EQ(*s, scalar);
    }
}

TEST(BinaryCodecTest, LongTextsUseMultiByteLengths) {
    // A length of 300 does not fit in one byte and 70000 does not fit in two, so both cases go
    // beyond the short lengths of the other tests.
    Value v = Value::makeList({Value(std::string(300, 'a')), Value(std::string(70000, 'b'))});
    auto bytes = BinaryCodec::encode(v);
    ASSERT_TRUE(bytes);
    auto back = BinaryCodec::decode(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, v);
}

TEST(BinaryCodecTest, EveryTruncationFailsCleanly) {
    auto bytes = BinaryCodec::encode(everyKind());
    ASSERT_TRUE(bytes);
    // The loop stops one short of the full size, so it covers the empty input and all proper
    // prefixes. One that decoded would mean that missing bytes had gone unnoticed.
    for (size_t n = 0; n < bytes->size(); ++n) {
        std::string error;
        EXPECT_FALSE(BinaryCodec::decode(std::span<const uint8_t>(bytes->data(), n), &error)) << n;
        EXPECT_FALSE(error.empty());
    }
}

TEST(BinaryCodecTest, DamagedInputsFailCleanly) {
    // Puts the correct header in front, so that a failure comes from the body under test and not
    // from the first four bytes.
    auto withMagic = [](std::vector<uint8_t> body) {
        std::vector<uint8_t> b(4 + body.size());
        const uint8_t magic[] = {'T', 'V', 'B', '1'};
        std::copy(std::begin(magic), std::end(magic), b.begin());
        std::copy(body.begin(), body.end(), b.begin() + 4);
        return b;
    };
    // Most cases announce more than they deliver: "text longer than input" claims 0x10 = 16 bytes
    // and brings one. A repeated key is an error here, while the JSON reader keeps the last value.
    // "Trailing bytes" is one complete value with a byte left over, which must not be ignored.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"wrong magic", {'X', 'V', 'B', '1', 0}},
        {"magic only", withMagic({})},
        {"unknown tag", withMagic({99})},
        {"text longer than input", withMagic({1, 0x10, 'a'})},
        {"huge text length", withMagic({1, 0xff, 0xff, 0xff, 0xff, 0x0f})},
        {"length beyond 32 bits", withMagic({1, 0xff, 0xff, 0xff, 0xff, 0x7f})},
        {"length of six bytes", withMagic({1, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00})},
        {"huge list count", withMagic({8, 0xff, 0xff, 0xff, 0xff, 0x0f, 0})},
        {"huge map count", withMagic({9, 0xff, 0xff, 0xff, 0x7f})},
        {"huge byte block", withMagic({7, 0xff, 0xff, 0xff, 0x0f, 1, 2})},
        {"short int", withMagic({2, 0, 0, 1})},
        {"short real", withMagic({4, 0, 0, 0, 0, 0, 0, 0})},
        {"duplicate key", withMagic({9, 2, 1, 'k', 0, 1, 'k', 0})},
        {"trailing bytes", withMagic({0, 0})},
        {"typed without fields", withMagic({10, 4, 'I', 't', 'e', 'm'})},
        {"map value missing", withMagic({9, 1, 1, 'k'})},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(BinaryCodec::decode(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(BinaryCodecTest, NestingIsLimited) {
    std::vector<uint8_t> deep = {'T', 'V', 'B', '1'};
    // Each pass opens a list with a single item, so 200000 bytes describe 100000 levels, and the
    // final value completes them. The input is well formed apart from its depth, which is why the
    // error text must mention it.
    for (int i = 0; i < 100000; ++i) {
        deep.push_back(8);
        deep.push_back(1);
    }
    deep.push_back(0);
    std::string error;
    EXPECT_FALSE(BinaryCodec::decode(deep, &error));
    EXPECT_NE(error.find("deep"), std::string::npos);

    Value cyclic = Value::makeList();
    cyclic.push(cyclic);
    EXPECT_FALSE(BinaryCodec::encode(cyclic));
    // The list holds a reference to itself and would not be freed without this.
    cyclic.list()->clear();
}

TEST(BinaryCodecTest, GarbageNeverDecodesIntoSomethingHuge) {
    // Every single-byte corruption of a valid encoding either fails or decodes; nothing crashes.
    auto bytes = BinaryCodec::encode(everyKind());
    ASSERT_TRUE(bytes);
    for (size_t i = 0; i < bytes->size(); ++i) {
        // The three masks flip the lowest bit, the highest bit and all eight bits of the byte.
        for (uint8_t x : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xff}}) {
            auto damaged = *bytes;
            damaged[i] = static_cast<uint8_t>(damaged[i] ^ x);
            auto v = BinaryCodec::decode(damaged);
            if (v) {
                // An entry takes up at least one byte, so a larger size would mean that a damaged
                // count had been believed.
                EXPECT_LE(v->size(), damaged.size());
            }
        }
    }
}

TEST(BinaryCodecTest, SalvageKeepsTheEntriesBeforeTheDamage) {
    Value v = Value::makeMap({{"a", 1}, {"b", Value::makeList({1, 2, 3})}, {"c", "last"}});
    auto bytes = BinaryCodec::encode(v);
    ASSERT_TRUE(bytes);

    bool complete = false;
    auto whole = BinaryCodec::salvageMap(*bytes, &complete);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(complete);
    EXPECT_EQ(*whole, v);

    auto cut = *bytes;
    // The text "last" loses two letters. Entry "c" is then dropped as a whole, while "a" and "b"
    // before it survive.
    cut.resize(cut.size() - 2);  // inside "c"
    auto part = BinaryCodec::salvageMap(cut, &complete);
    ASSERT_TRUE(part);
    // The flag was true from the call before, so this also shows that salvaging resets it.
    EXPECT_FALSE(complete);
    EXPECT_EQ(*part, Value::makeMap({{"a", 1}, {"b", Value::makeList({1, 2, 3})}}));

    // A valid list is refused as well, because only a map at the root can be salvaged; the next
    // input fails for its missing header.
    EXPECT_FALSE(BinaryCodec::salvageMap(std::vector<uint8_t>{'T', 'V', 'B', '1', 8, 0}, &complete));
    EXPECT_FALSE(BinaryCodec::salvageMap(std::vector<uint8_t>{1, 2, 3}, &complete));
}

}  // namespace
