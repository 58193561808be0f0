/*
 * Computes the MD5 digest of some bytes with OpenSSL and returns it as 32 lower-case hex digits,
 * or as an empty string when the digest call fails.
 */
#include "devserver/Md5.h"

#include <openssl/evp.h>

namespace devserver {

std::string md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: 0x3A gives "3", then "a".
        out.push_back(digits[digest[i] >> 4]);
        out.push_back(digits[digest[i] & 0x0F]);
    }
    return out;
}

}  // namespace devserver
