#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// Standard Base64 (RFC 4648 alphabet, "=" padding), as the client sends "device_info" and
// "stat_update".
std::string base64Encode(std::string_view bytes);
// nullopt for any character outside the alphabet, a bad length or misplaced padding.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace devserver
