#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Clip;
class ClipNode;

// Children of one clip found by instance name, for frame code that asks for the same few every
// frame: a name is looked up again only once the clip's display list changed (a child came,
// went or was renamed), or when another clip is asked.
class NamedChildren {
public:
    ClipNode* get(const Clip& parent, std::string_view name);
    Clip* clip(const Clip& parent, std::string_view name);

private:
    struct Found {
        std::string name;
        ClipNode* node;
    };
    uint64_t stamp_ = 0;  // the list's, when the names were found
    std::vector<Found> found_;
};

}  // namespace rt
