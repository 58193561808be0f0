#pragma once
#include <string_view>
#include <vector>

namespace devserver {

struct EmbeddedFile {
    std::string_view name;  // file name, "slots.json"
    std::string_view text;
};

// The fixtures of devserver/fixtures as they were at build time.
const std::vector<EmbeddedFile>& embeddedFixtures();

}  // namespace devserver
