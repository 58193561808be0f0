#pragma once
#include <string>
#include <string_view>

namespace devserver {

// Lower-case hexadecimal MD5 digest of the bytes, as the request signature is written.
std::string md5Hex(std::string_view bytes);

}  // namespace devserver
