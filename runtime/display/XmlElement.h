#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

// One element of a parsed XML document: its name, attributes in document order, child elements
// and the text directly inside it (entities decoded, CDATA included).
struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlElement> children;
    std::string text;
    int line = 0;

    const std::string* attribute(std::string_view key) const {
        for (const auto& [k, v] : attributes) {
            if (k == key) return &v;
        }
        return nullptr;
    }
    const XmlElement* child(std::string_view childName) const {
        for (const auto& c : children) {
            if (c.name == childName) return &c;
        }
        return nullptr;
    }
    std::vector<const XmlElement*> childrenNamed(std::string_view childName) const {
        std::vector<const XmlElement*> out;
        for (const auto& c : children) {
            if (c.name == childName) out.push_back(&c);
        }
        return out;
    }
};

}  // namespace rt
