#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "runtime/display/XmlElement.h"

namespace rt {

// A small, strict XML reader for the layout and font files: elements, attributes, text, CDATA,
// comments, processing instructions and a skipped DOCTYPE; the five named entities and numeric
// character references. Malformed input gives nothing and an error "line N: what".
class XmlReader {
public:
    static constexpr int kMaxDepth = 256;

    static std::optional<XmlElement> parse(std::string_view text, std::string* error = nullptr);
};

}  // namespace rt
