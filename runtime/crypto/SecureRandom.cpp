/*
 * Fills buffers with random bytes from OpenSSL and returns a new vector only when the whole fill
 * succeeded.
 */
#include "runtime/crypto/SecureRandom.h"

#include <algorithm>
#include <limits>

#include <openssl/rand.h>

namespace rt {

bool SecureRandom::fill(std::span<uint8_t> out) {
    size_t done = 0;
    while (done < out.size()) {
        // RAND_bytes takes its length as an int, so a larger buffer is filled in several pieces.
        size_t chunk = std::min(out.size() - done, static_cast<size_t>(std::numeric_limits<int>::max()));
        if (RAND_bytes(out.data() + done, static_cast<int>(chunk)) != 1) return false;
        done += chunk;
    }
    return true;
}

std::optional<std::vector<uint8_t>> SecureRandom::bytes(size_t count) {
    std::vector<uint8_t> out(count);
    if (!fill(out)) return std::nullopt;
    return out;
}

}  // namespace rt
