#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assets/generator/Canvas.h"

namespace assetgen {

// The machines' art descriptions, read to draw their banners from their own symbols and colours.
class MachineArt {
public:
    // Reads every "<stem>.json" of the directory that holds symbols; false with a message when
    // the directory cannot be read.
    bool load(const std::string& dir);

    // A machine's banner: args are the art file's stem, the title, the hue turn in degrees (the
    // module's recolouring, 0 for a built-in machine) and the numbers of the symbols shown.
    bool drawBanner(Canvas& c, const std::vector<std::string>& args, std::string* why) const;

    // One symbol drawn at (x, y) scaled by s, its colours turned by hue degrees.
    bool drawSymbol(Canvas& c, const std::string& stem, const std::string& symbol, double x, double y, double s,
                    int hue) const;

private:
    struct File {
        std::map<std::string, const nlohmann::json*> symbols;
        nlohmann::json doc;
    };
    const nlohmann::json* find(const std::string& name) const;
    void drawNode(Canvas& c, const nlohmann::json& symbol, int hue, double alpha, int depth) const;
    std::map<std::string, File> files_;
};

}  // namespace assetgen
