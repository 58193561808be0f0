#pragma once
#include <nlohmann/json.hpp>

#include <string>

#include "devserver/FormCodec.h"

namespace devserver {

// What the servers read out of requests and stored records.

// An id that the sandboxes take: 1 to 200 bytes, none of them a blank or a control byte.
bool cleanId(const std::string& text);
// A member as text: a string as it is, a whole number in decimal; "" for anything else, for a
// missing member and for a value that is no object.
std::string textOf(const nlohmann::json& object, const char* key);
// A field of a form, "" when the form has none.
std::string formField(const FormFields& fields, const std::string& name);

}  // namespace devserver
