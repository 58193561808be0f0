#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "assets/generator/Canvas.h"
#include "assets/generator/Image.h"

namespace assetgen {

class MachineArt;

// A region to draw: its size and the widest corner that stays inside the parts the lobby does
// not stretch (a sliced region keeps its border there, so stretching shows no seam).
struct RegionSpec {
    std::string name;
    int width = 0;
    int height = 0;
    int corner = 0;
};

// A look as the table names it: "kind" or "kind:arg,arg,...".
struct Look {
    std::string kind;
    std::vector<std::string> args;
    const std::string& arg(size_t i) const;
};

std::optional<Look> parseLook(const std::string& text);

// Draws every kind of lobby region. An unknown kind or argument is refused with the reason;
// there is no fallback picture.
class LookPainter {
public:
    LookPainter(const Fonts& fonts, const MachineArt* machines);
    std::optional<Image> draw(const RegionSpec& region, const Look& look, std::string* why) const;
    static std::vector<std::string> kinds();

private:
    const Fonts& fonts_;
    const MachineArt* machines_;
};

}  // namespace assetgen
