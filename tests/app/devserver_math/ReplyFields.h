#pragma once
#include <string>
#include <vector>

namespace devserver_math_test {

// The parts of a reply line between the separators, empty ones too.
inline std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = s.find(sep, start)) != std::string::npos; start = end + 1)
        out.push_back(s.substr(start, end - start));
    out.push_back(s.substr(start));
    return out;
}

}  // namespace devserver_math_test
