/*
 * Hashes a block of memory with MD5 or SHA-256 through OpenSSL and returns the digest as
 * hexadecimal text. The public overloads choose the algorithm and unpack pointer and length; one
 * helper does the hashing and hands the raw bytes to the hex writer.
 */
#include "runtime/crypto/Digest.h"

#include <openssl/evp.h>

namespace rt {
namespace {

// An empty result means failure. Success gives 32 characters for MD5 and 64 for SHA-256, even when
// the input is empty.
std::string digestHex(const EVP_MD* md, const void* data, size_t size) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int outLen = 0;
    // One-shot digests of in-memory data only fail when the library is out of memory.
    if (EVP_Digest(data, size, out, &outLen, md, nullptr) != 1) return {};
    return Digest::toHex(std::span<const uint8_t>(out, outLen));
}

}  // namespace

std::string Digest::toHex(std::span<const uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        s.push_back(digits[b >> 4]);
        s.push_back(digits[b & 0x0f]);
    }
    return s;
}

std::string Digest::md5Hex(std::string_view data) { return digestHex(EVP_md5(), data.data(), data.size()); }
std::string Digest::md5Hex(std::span<const uint8_t> data) { return digestHex(EVP_md5(), data.data(), data.size()); }
std::string Digest::sha256Hex(std::string_view data) { return digestHex(EVP_sha256(), data.data(), data.size()); }
std::string Digest::sha256Hex(std::span<const uint8_t> data) {
    return digestHex(EVP_sha256(), data.data(), data.size());
}

}  // namespace rt
