/*
 * Parses hexadecimal keys, derives public keys, signs and verifies with OpenSSL's Ed25519 support.
 * Each key operation builds an OpenSSL key object from the raw 32 bytes, and signing and verifying
 * add a digest context; owning pointers with the deleters below free both on every return path. No
 * state is kept between calls, and failures come back as an empty optional or false.
 */
#include "runtime/crypto/Ed25519.h"

#include <openssl/evp.h>
#include <memory>

namespace rt {
namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Ed25519::Key> Ed25519::keyFromHex(std::string_view hex) {
    if (hex.size() != kKeySize * 2) return std::nullopt;
    Key key{};
    for (size_t i = 0; i < kKeySize; ++i) {
        int hi = hexDigit(hex[2 * i]);
        int lo = hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The first digit is the high half: "1f" gives 1 * 16 + 15 = 31.
        key[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return key;
}

std::optional<Ed25519::Key> Ed25519::publicKeyOf(const Key& privateKey) {
    PkeyPtr pkey(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, privateKey.data(), privateKey.size()));
    if (!pkey) return std::nullopt;
    Key out{};
    size_t len = out.size();
    // len goes in as the buffer size and comes back as the number of bytes written, so both the
    // status and the length must be right.
    if (EVP_PKEY_get_raw_public_key(pkey.get(), out.data(), &len) != 1 || len != out.size()) return std::nullopt;
    return out;
}

std::optional<Ed25519::Signature> Ed25519::sign(const Key& privateKey, std::span<const uint8_t> message) {
    PkeyPtr pkey(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, privateKey.data(), privateKey.size()));
    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!pkey || !ctx) return std::nullopt;
    // The digest argument has to be null, because Ed25519 does its own hashing and takes the whole
    // message in one call.
    if (EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return std::nullopt;
    Signature sig{};
    size_t len = sig.size();
    if (EVP_DigestSign(ctx.get(), sig.data(), &len, message.data(), message.size()) != 1 || len != sig.size())
        return std::nullopt;
    return sig;
}

bool Ed25519::verify(const Key& publicKey, std::span<const uint8_t> message, std::span<const uint8_t> signature) {
    if (signature.size() != kSignatureSize) return false;
    PkeyPtr pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()));
    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!pkey || !ctx) return false;
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
    // The result can be negative on errors other than a mismatch, so it is compared with 1; a
    // plain truth test would take such an error for a match.
    return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
}

}  // namespace rt
