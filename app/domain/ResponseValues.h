#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value/Value.h"

namespace app {

// How the records read members of a server reply. A member is missing when it is absent or
// null. Whole numbers cut off a fraction and read a missing or unreadable value as 0; they
// saturate at their type's bounds instead of wrapping. Texts take numbers as their decimal
// text. None of these throws.
class ResponseValues {
public:
    // Not absent and not null.
    static bool isPresent(const rt::Value& value) { return !value.isNull(); }
    // The member named by a dotted path ("user.bonus_common.time"), or null.
    static const rt::Value& path(const rt::Value& root, std::string_view dotted);

    // A whole number from a number, a decimal text (blanks around it allowed) or a flag;
    // none for anything else, a missing value included.
    static std::optional<int64_t> readWholeNumber(const rt::Value& value);
    static int32_t toInt(const rt::Value& value);
    // Each item of a list as toInt reads it; anything but a list gives none.
    static std::vector<int32_t> toIntList(const rt::Value& list);
    static uint32_t toUInt(const rt::Value& value);
    // A real from a number or a decimal text; 0 for anything else.
    static double toNumber(const rt::Value& value);
    // True for JSON true, a non-zero number, a non-empty text and any list or object.
    static bool toBool(const rt::Value& value);
    // The text itself, a number's decimal text, "true" or "false"; "" for anything else.
    static std::string toText(const rt::Value& value);
    // The text, or none when the value is missing.
    static std::optional<std::string> toOptionalText(const rt::Value& value);

    // The shortest decimal text that reads back as the same real, never in exponent form
    // ("1.5", "1000", "0.99"); "0" for a value that is not finite.
    static std::string numberText(double value);
};

}  // namespace app
