#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// application/x-www-form-urlencoded, as the client's HTTP layer writes it. A name given twice
// keeps its last value.
using FormFields = std::map<std::string, std::string>;

// Percent-decoding with "+" as a blank; nullopt for a broken escape ("%4", "%zz").
std::optional<std::string> percentDecode(std::string_view text);
std::string percentEncode(std::string_view text);

// nullopt when any name or value holds a broken escape.
std::optional<FormFields> decodeForm(std::string_view body);
std::string encodeForm(const FormFields& fields);

}  // namespace devserver
