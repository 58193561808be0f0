/*
 * Seals and opens blocks through OpenSSL's EVP interface, with both directions taking the same
 * steps: cipher, nonce length, key and nonce, associated data, body, tag. Failures come back as
 * nullopt, and the context is freed on every path by its unique_ptr.
 */
#include "runtime/crypto/AesGcm.h"

#include <algorithm>
#include <limits>
#include <memory>

#include <openssl/evp.h>

#include "runtime/crypto/SecureRandom.h"

namespace rt {
namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// EVP takes lengths as int, so larger inputs are refused before the casts below.
constexpr size_t kMaxChunk = static_cast<size_t>(std::numeric_limits<int>::max());

}  // namespace

std::optional<std::vector<uint8_t>> AesGcm::seal(std::span<const uint8_t> key, std::span<const uint8_t> plain,
                                                 std::span<const uint8_t> aad) {
    if (key.size() != kKeySize || plain.size() > kMaxChunk || aad.size() > kMaxChunk) return std::nullopt;
    // Sized once for all three parts: 5 plain bytes give 12 + 5 + 16 = 33.
    std::vector<uint8_t> out(kNonceSize + plain.size() + kTagSize);
    // The nonce is written straight into the block's head. Sealing stops if this fails, since
    // repeating a nonce under one key breaks GCM.
    if (!SecureRandom::fill(std::span<uint8_t>(out.data(), kNonceSize))) return std::nullopt;
    Ctx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The cipher is set first without a key, because the nonce length must be known before the
    // nonce is loaded.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), out.data()) != 1) {
        return std::nullopt;
    }
    // A null output pointer marks the input as associated data, which must come before the body.
    if (!aad.empty() && EVP_EncryptUpdate(ctx.get(), nullptr, &len, aad.data(), static_cast<int>(aad.size())) != 1) {
        return std::nullopt;
    }
    uint8_t* body = out.data() + kNonceSize;
    if (EVP_EncryptUpdate(ctx.get(), body, &len, plain.data(), static_cast<int>(plain.size())) != 1) {
        return std::nullopt;
    }
    int fin = 0;
    // GCM adds no padding, so the final step writes no bytes and the tag directly follows the
    // body.
    if (EVP_EncryptFinal_ex(ctx.get(), body + len, &fin) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), body + plain.size()) != 1) {
        return std::nullopt;
    }
    return out;
}

std::optional<std::vector<uint8_t>> AesGcm::open(std::span<const uint8_t> key, std::span<const uint8_t> sealed,
                                                 std::span<const uint8_t> aad) {
    // The shortest valid block is 28 bytes, nonce and tag around an empty body; this check also
    // keeps the subtraction below from wrapping.
    if (key.size() != kKeySize || sealed.size() < kNonceSize + kTagSize || sealed.size() > kMaxChunk ||
        aad.size() > kMaxChunk) {
        return std::nullopt;
    }
    size_t bodySize = sealed.size() - kNonceSize - kTagSize;
    std::vector<uint8_t> out(bodySize);
    Ctx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), sealed.data()) != 1) {
        return std::nullopt;
    }
    if (!aad.empty() && EVP_DecryptUpdate(ctx.get(), nullptr, &len, aad.data(), static_cast<int>(aad.size())) != 1) {
        return std::nullopt;
    }
    // The decrypted bytes are not yet authenticated here, so they must not leave this function
    // before the final step succeeds.
    if (EVP_DecryptUpdate(ctx.get(), out.data(), &len, sealed.data() + kNonceSize, static_cast<int>(bodySize)) != 1) {
        return std::nullopt;
    }
    // The tag is given as a copy: the control call takes a non-const pointer.
    uint8_t tag[kTagSize];
    std::copy(sealed.end() - static_cast<std::ptrdiff_t>(kTagSize), sealed.end(), tag);
    int fin = 0;
    // The expected tag has to be set before the final call, which compares it; on a mismatch the
    // plaintext is discarded with out.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out.data() + len, &fin) != 1) {
        return std::nullopt;
    }
    return out;
}

}  // namespace rt
