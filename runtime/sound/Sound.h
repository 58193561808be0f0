#pragma once
#include <string>

namespace rt {

// One registered sound. Its length lets a backend without real playback end channels on time;
// 0 means unknown (the channel plays until stopped or until the backend reports its end).
struct Sound {
    std::string name;
    std::string file;  // relative to the art that declared it; informational until playback exists
    double durationMs = 0;
};

}  // namespace rt
