/*
 * Holds a social profile stamped with its creation time, and offers two helpers for showing it:
 * one shortens a name, the other screens picture addresses. Shortening measures in UTF-16 units
 * but cuts the UTF-8 text only between whole characters.
 */
#include "app/domain/SocialUser.h"

#include "runtime/core/Clock.h"
#include "runtime/crypto/Utf16.h"

namespace app {

namespace {

double nowMs(const rt::Clock* clock) {
    if (clock != nullptr) return static_cast<double>(clock->wallMs());
    return static_cast<double>(rt::SystemClock().wallMs());
}

// Bytes of the UTF-8 sequence that starts with this byte (1 for a byte that starts none).
size_t sequenceLength(unsigned char lead) {
    // Continuation bytes and bytes that cannot start a sequence (0x80 to 0xC1, 0xF5 and up) fall
    // through to 1, so the caller's scan always advances.
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// The longest prefix of whole characters that takes at most `units` UTF-16 units.
std::string prefixOfUnits(const std::string& text, size_t units) {
    size_t pos = 0;
    size_t taken = 0;
    while (pos < text.size()) {
        size_t len = sequenceLength(static_cast<unsigned char>(text[pos]));
        // A sequence cut off by the end of the text counts as a single byte, which keeps pos
        // within the text.
        if (pos + len > text.size()) len = 1;
        const size_t cost = rt::Utf16::length(std::string_view(text).substr(pos, len));
        // A character outside the basic plane costs two units; with one unit left it is dropped
        // whole instead of being split.
        if (taken + cost > units) break;
        taken += cost;
        pos += len;
    }
    return text.substr(0, pos);
}

}  // namespace

SocialUser::SocialUser(std::optional<std::string> uid_, std::optional<std::string> firstName_,
                       std::optional<std::string> secondName_, std::optional<std::string> photoSmallUrl_,
                       std::optional<std::string> photoBigUrl_, bool isDefaultAvatar_, const rt::Clock* clock)
    : uid(std::move(uid_)),
      firstName(std::move(firstName_)),
      secondName(std::move(secondName_)),
      photoSmallUrl(std::move(photoSmallUrl_)),
      photoBigUrl(std::move(photoBigUrl_)),
      updateTime(nowMs(clock)),
      isDefaultAvatar(isDefaultAvatar_) {}

std::string SocialUser::getShortName(const std::string& text, uint32_t limit) {
    if (rt::Utf16::length(text) <= limit) return text;
    // The subtraction is unsigned and would wrap for a limit below 3. With limit 10, a 12-unit
    // text keeps 7 units plus the dots; with limit 3 or less only the dots remain.
    const size_t keep = limit > 3 ? limit - 3 : 0;
    return prefixOfUnits(text, keep) + "...";
}

bool SocialUser::isURLValid(const std::optional<std::string>& url) {
    if (!url || *url == "false") return false;
    return !(url->find("stub_") != std::string::npos && url->find(".gif") != std::string::npos);
}

}  // namespace app
