/*
 * Checks digests, Base64, form encoding, UTF-16 length counting, authenticated encryption and
 * random bytes, mostly through tables of input and expected output. Encoders are also run
 * backwards, so each accepted text must decode to its source. Decoding and opening return an
 * optional-like result, which keeps an empty success apart from a refusal. The encryption tests
 * take their keys from the random source and therefore check properties, not fixed output.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "runtime/crypto/AesGcm.h"
#include "runtime/crypto/Base64.h"
#include "runtime/crypto/Digest.h"
#include "runtime/crypto/FormEncoding.h"
#include "runtime/crypto/SecureRandom.h"
#include "runtime/crypto/Utf16.h"

namespace {

using namespace rt;

std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

TEST(DigestTest, KnownVectors) {
    struct Case {
        std::string in, md5, sha256;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
         "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Digest::md5Hex(c.in), c.md5) << c.in;
        // The span views a temporary vector, which lives until the end of the full expression and
        // so outlasts the call.
        EXPECT_EQ(Digest::md5Hex(std::span<const uint8_t>(bytesOf(c.in))), c.md5) << c.in;
        EXPECT_EQ(Digest::sha256Hex(c.in), c.sha256) << c.in;
    }
    // Texts are digested as their UTF-8 bytes.
    EXPECT_EQ(Digest::md5Hex("\xc3\xa9"), Digest::md5Hex(std::span<const uint8_t>(bytesOf("\xc3\xa9"))));
}

TEST(Base64Test, Rfc4648Vectors) {
    struct Case {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"},
                 {"{}", "e30="}};
    for (const auto& c : cases) {
        EXPECT_EQ(Base64::encode(std::string_view(c.plain)), c.encoded);
        auto back = Base64::decodeText(c.encoded);
        ASSERT_TRUE(back) << c.encoded;
        EXPECT_EQ(*back, c.plain);
    }
    // All 256 values make 86 groups, the last holding one byte, so the text has 86 * 4 = 344
    // characters. That is long enough to reveal inserted line breaks and to use both '+' and '/'.
    std::vector<uint8_t> all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
    auto text = Base64::encode(all);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    EXPECT_EQ(Base64::decode(text), all);
}

TEST(Base64Test, InvalidInputIsRejected) {
    // Some entries look well formed but carry unused bits that are not zero. In "Zh==", 'h' is 33,
    // binary 100001, and its low four bits belong to no byte; 'g' is 32, so "Zg==" is accepted.
    // "Zm9=" fails the same way, and '-' and '_' belong to the URL alphabet.
    const char* bad[] = {"Zg",   "Zg=",  "Z===", "Zm9v\n", "Zm 9v", "Zm9v====", "Zg==Zg==",
                         "Zm-v", "Zm_v", "Zh==", "Zm9=",   "=Zm9",  "Zg=a",     "\xc3\xa9\xc3\xa9"};
    for (const char* b : bad) EXPECT_FALSE(Base64::decode(b)) << b;
}

// A space becomes '+', so a real '+' must be written as %2B or decoding would turn it into a
// space.
TEST(FormEncodingTest, KeepsOnlyTheUnreservedFormCharacters) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"abcXYZ019", "abcXYZ019"},
        {"*-._", "*-._"},
        {"a b", "a+b"},
        {"a+b&c=d", "a%2Bb%26c%3Dd"},
        {"~!'()/?#%", "%7E%21%27%28%29%2F%3F%23%25"},
        {"\xc3\xa9", "%C3%A9"},
        {"\n", "%0A"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormEncoding::encode(c.in), c.out) << c.in;
        auto back = FormEncoding::decode(c.out);
        ASSERT_TRUE(back) << c.out;
        EXPECT_EQ(*back, c.in);
    }
    // Both sides are escaped separately and joined by a bare '='. In the value, '&' becomes %26
    // and the 2 after it is plain text.
    EXPECT_EQ(FormEncoding::encodePair("user id", "1&2"), "user+id=1%262");
    for (const char* bad : {"%", "%4", "%zz", "a%g1"}) EXPECT_FALSE(FormEncoding::decode(bad)) << bad;
    // Encoding writes upper-case hex digits, but decoding must take lower case too.
    EXPECT_EQ(FormEncoding::decode("%e2%82%ac"), "\xe2\x82\xac");
}

TEST(Utf16Test, CountsCodeUnits) {
    // Characters beyond U+FFFF take two units, so "a", emoji, "b", U+10FFFF gives 1 + 2 + 1 + 2 =
    // 6. Each byte of a malformed sequence counts as one unit. The literal with "b" is split
    // because the hex escape before it would otherwise swallow the letter.
    struct Case {
        std::string text;
        size_t units;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xc3\xa9t\xc3\xa9", 3},  // é t é
        {"\xd0\x96", 1},           // Ж
        {"\xe2\x82\xac", 1},       // €
        {"\xf0\x9f\x8e\xb0", 2},   // slot machine emoji, outside the basic plane
        {"a\xf0\x9f\x8e\xb0"
         "b\xf4\x8f\xbf\xbf",
         6},                      // U+10FFFF
        {"\x80", 1},              // stray continuation byte
        {"\xc3", 1},              // cut short
        {"\xf0\x9f\x8e", 3},      // cut short: each byte replaced
        {"\xc0\xaf", 2},          // overlong "/"
        {"\xed\xa0\x80", 3},      // encoded surrogate
        {"\xf4\x90\x80\x80", 4},  // beyond U+10FFFF
        {"\xff\xfe", 2},
        {std::string("a\0b", 3), 3},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf16::length(c.text), c.units) << c.text;
}

TEST(AesGcmTest, SealsAndOpens) {
    auto key = SecureRandom::bytes(32);
    ASSERT_TRUE(key);
    auto plain = bytesOf("secret \xc3\xa9");
    auto aad = bytesOf("auth");
    auto sealed = AesGcm::seal(*key, plain, aad);
    ASSERT_TRUE(sealed);
    // GCM adds no padding, so the sealed text is exactly the plain length plus nonce and tag.
    EXPECT_EQ(sealed->size(), AesGcm::kNonceSize + plain.size() + AesGcm::kTagSize);
    EXPECT_EQ(std::search(sealed->begin(), sealed->end(), plain.begin(), plain.end()), sealed->end());
    EXPECT_EQ(AesGcm::open(*key, *sealed, aad), plain);

    // A fresh nonce each time: the same plain text never seals the same way twice.
    auto again = AesGcm::seal(*key, plain, aad);
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *sealed);

    // Sealing nothing still produces a nonce and a tag, and opening it gives a present but empty
    // result, unlike the empty optional of a failure.
    auto empty = AesGcm::seal(*key, {}, {});
    ASSERT_TRUE(empty);
    auto emptyBack = AesGcm::open(*key, *empty, {});
    ASSERT_TRUE(emptyBack);
    EXPECT_TRUE(emptyBack->empty());
}

TEST(AesGcmTest, AnyTamperingFailsToOpen) {
    auto key = SecureRandom::bytes(32);
    ASSERT_TRUE(key);
    auto aad = bytesOf("auth");
    auto sealed = AesGcm::seal(*key, bytesOf("the login record"), aad);
    ASSERT_TRUE(sealed);
    // One flipped bit at each position reaches the nonce, the encrypted bytes and the tag in turn.
    for (size_t i = 0; i < sealed->size(); ++i) {
        auto damaged = *sealed;
        damaged[i] ^= 0x01;
        EXPECT_FALSE(AesGcm::open(*key, damaged, aad)) << "byte " << i;
    }
    // Covers every shorter length from 0 up, including those that cannot hold a nonce and a tag.
    for (size_t n = 0; n < sealed->size(); ++n) {
        EXPECT_FALSE(AesGcm::open(*key, std::span<const uint8_t>(sealed->data(), n), aad)) << n;
    }
    EXPECT_FALSE(AesGcm::open(*key, *sealed, bytesOf("key_social_network")));
    auto otherKey = *key;
    otherKey[0] ^= 0x80;
    EXPECT_FALSE(AesGcm::open(otherKey, *sealed, aad));
    // 16 bytes would be a valid AES-128 key, but only the 32-byte size is accepted here; sealing
    // refuses 31 bytes as well.
    EXPECT_FALSE(AesGcm::open(std::span<const uint8_t>(key->data(), 16), *sealed, aad));
    EXPECT_FALSE(AesGcm::seal(std::span<const uint8_t>(key->data(), 31), bytesOf("x")));
}

TEST(SecureRandomTest, GivesDistinctBlocks) {
    std::set<std::vector<uint8_t>> seen;
    for (int i = 0; i < 8; ++i) {
        auto b = SecureRandom::bytes(16);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->size(), 16u);
        seen.insert(*b);
    }
    // Two equal 16-byte blocks among eight random ones are so unlikely that a repeat means a
    // broken source.
    EXPECT_EQ(seen.size(), 8u);
    auto none = SecureRandom::bytes(0);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

}  // namespace
