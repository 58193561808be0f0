/*
 * Checks ids and reads request members as text; both lookups answer "" for a missing entry, so a
 * caller cannot tell it from an empty one.
 */
#include "devserver/RequestFields.h"

#include <cstdint>

namespace devserver {

bool cleanId(const std::string& text) {
    if (text.empty() || text.size() > 200) return false;
    // The cast makes bytes from 0x80 up compare as 128 to 255, so UTF-8 letters pass even where
    // char is signed.
    for (char c : text)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

std::string textOf(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return {};
    auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
    return {};
}

std::string formField(const FormFields& fields, const std::string& name) {
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

}  // namespace devserver
