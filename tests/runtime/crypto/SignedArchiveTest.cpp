/*
 * Checks Ed25519 signing and the archive format built on it, in which a body of named entries is
 * followed by a signature over that body. A published key pair gives fixed expected values, and
 * the fixture packs two small entries with it. Damaged files are refused at the signature. To
 * reach the layout checks behind it, the tests alter the body and sign it again with the right
 * key.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/crypto/Digest.h"
#include "runtime/crypto/Ed25519.h"
#include "runtime/crypto/SignedArchive.h"

namespace {

using namespace rt;

// RFC 8032, test 1.
constexpr const char* kSecret = "9d68b2611d09c6f951f6cec145ff2f35cd9047342d34e1508eb9f3485dc22c1f";
constexpr const char* kPublic = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
constexpr const char* kEmptySig =
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe2465"
    "5141438e7a100b";

// Views the characters without copying them, so the text must outlive the span.
std::span<const uint8_t> bytes(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

TEST(Ed25519Test, KnownVectorAndRejections) {
    auto secret = Ed25519::keyFromHex(kSecret);
    auto pub = Ed25519::keyFromHex(kPublic);
    ASSERT_TRUE(secret && pub);
    auto derived = Ed25519::publicKeyOf(*secret);
    ASSERT_TRUE(derived);
    EXPECT_EQ(*derived, *pub);
    auto sig = Ed25519::sign(*secret, {});
    ASSERT_TRUE(sig);
    // Ed25519 signatures are deterministic, so the result can be compared with a fixed value.
    EXPECT_EQ(Digest::toHex(*sig), kEmptySig);
    EXPECT_TRUE(Ed25519::verify(*pub, {}, *sig));

    auto flipped = *sig;
    flipped[10] ^= 1;
    EXPECT_FALSE(Ed25519::verify(*pub, {}, flipped));
    EXPECT_FALSE(Ed25519::verify(*pub, bytes("x"), *sig));
    // One byte short of the 64 that a signature takes.
    EXPECT_FALSE(Ed25519::verify(*pub, {}, std::span(sig->data(), 63)));
    auto otherKey = Ed25519::publicKeyOf(Ed25519::Key{});
    ASSERT_TRUE(otherKey);
    EXPECT_FALSE(Ed25519::verify(*otherKey, {}, *sig));
}

TEST(Ed25519Test, KeyFromHexIsStrict) {
    // Needs exactly 64 hex digits in either case. The refused inputs are one digit short, one byte
    // too long, of the right length with a letter that is no hex digit, and empty.
    EXPECT_TRUE(Ed25519::keyFromHex(std::string(64, 'A')));
    EXPECT_FALSE(Ed25519::keyFromHex(std::string(63, 'a')));
    EXPECT_FALSE(Ed25519::keyFromHex(std::string(66, 'a')));
    EXPECT_FALSE(Ed25519::keyFromHex(std::string(63, 'a') + "g"));
    EXPECT_FALSE(Ed25519::keyFromHex(""));
}

class SignedArchiveTest : public ::testing::Test {
protected:
    Ed25519::Key secret = *Ed25519::keyFromHex(kSecret);
    Ed25519::Key pub = *Ed25519::keyFromHex(kPublic);
    std::vector<SignedArchive::Entry> entries{{"machine.json", "{\"a\":1}"}, {"art.json", std::string(300, 'z')}};

    // Dereferences the result directly, which relies on the fixture's names being ones that pack()
    // accepts.
    std::string packed() { return *SignedArchive::pack(entries, secret); }
    // Rewrites a byte and signs again, so only the layout check can refuse it.
    std::string resigned(std::string body) {
        auto sig = Ed25519::sign(secret, bytes(body));
        return body + std::string(reinterpret_cast<const char*>(sig->data()), sig->size());
    }
    // Cuts off the signature at the end, the counterpart of resigned().
    std::string bodyOf(const std::string& file) { return file.substr(0, file.size() - Ed25519::kSignatureSize); }
};

TEST_F(SignedArchiveTest, RoundTrip) {
    auto r = SignedArchive::open(packed(), pub, 1 << 20);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.find("machine.json")->data, "{\"a\":1}");
    EXPECT_EQ(r.find("art.json")->data.size(), 300u);
    EXPECT_EQ(r.find("other"), nullptr);
}

TEST_F(SignedArchiveTest, EveryFlippedByteIsRefused) {
    std::string file = packed();
    for (size_t i = 0; i < file.size(); ++i) {
        std::string bad = file;
        // The loop runs over the signature bytes too, so neither part of the file may change.
        bad[i] = static_cast<char>(bad[i] ^ 0x40);
        EXPECT_FALSE(SignedArchive::open(bad, pub, 1 << 20).ok()) << "byte " << i;
    }
}

TEST_F(SignedArchiveTest, SizeCapTruncationAndWrongKey) {
    std::string file = packed();
    // The cap is inclusive: one byte less refuses the file as too large, its exact size lets it
    // through.
    EXPECT_EQ(SignedArchive::open(file, pub, file.size() - 1).error, "too large");
    EXPECT_TRUE(SignedArchive::open(file, pub, file.size()).ok());
    // 20 bytes cannot even hold the signature, so there is no body to look at.
    EXPECT_FALSE(SignedArchive::open(file.substr(0, 20), pub, 1 << 20).ok());
    EXPECT_FALSE(SignedArchive::open("", pub, 1 << 20).ok());
    auto other = *Ed25519::publicKeyOf(Ed25519::Key{});
    EXPECT_EQ(SignedArchive::open(file, other, 1 << 20).error, "bad signature");
}

TEST_F(SignedArchiveTest, SignedButMalformedLayoutsAreRefused) {
    std::string body = bodyOf(packed());
    // The cases rely on fixed offsets: the magic takes bytes 0 to 7, the entry count bytes 8 to
    // 11, and the first name starts at 14. The raised count is 02 01 00 00, which is 258 with the
    // low byte first, while the body holds two entries.
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"wrong magic", "XLVARC1\n" + body.substr(8)},
        {"trailing bytes", body + "x"},
        {"count too high", body.substr(0, 8) + std::string("\x02\x01\x00\x00", 4) + body.substr(12)},
        {"entry runs past the end", body.substr(0, body.size() - 1)},
        {"name with a slash",
         [&] {
             std::string b = body;
             // Offset 14 + 4 is the 'i' of "machine.json", so the name turns into "mach/ne.json"
             // with its length unchanged.
             b[14 + 4] = '/';
             return b;
         }()},
        {"name with a capital",
         [&] {
             std::string b = body;
             b[14] = 'M';
             return b;
         }()},
    };
    for (const auto& c : cases) EXPECT_FALSE(SignedArchive::open(resigned(c.body), pub, 1 << 20).ok()) << c.what;
    // The untouched body, signed by the same helper, opens. The refusals above therefore come from
    // the layout and not from the signing.
    EXPECT_TRUE(SignedArchive::open(resigned(body), pub, 1 << 20).ok());
}

TEST_F(SignedArchiveTest, PackRefusesBadNamesAndDuplicates) {
    // Names must be unique, 1 to 64 characters long, and may not start with a dot; 65 characters
    // fail where 64 pass.
    EXPECT_FALSE(SignedArchive::pack({{"a", "1"}, {"a", "2"}}, secret));
    EXPECT_FALSE(SignedArchive::pack({{"../x", "1"}}, secret));
    EXPECT_FALSE(SignedArchive::pack({{".hidden", "1"}}, secret));
    EXPECT_FALSE(SignedArchive::pack({{"", "1"}}, secret));
    EXPECT_FALSE(SignedArchive::pack({{std::string(65, 'a'), "1"}}, secret));
    EXPECT_TRUE(SignedArchive::pack({{std::string(64, 'a'), "1"}}, secret));
}

}  // namespace
