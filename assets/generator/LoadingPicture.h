#pragma once
#include <string>

#include "assets/generator/Image.h"

namespace assetgen {

// The loading screen's picture: the game's name over three reels on a dark ground, drawn
// landscape (WIDTH by HEIGHT) and stored turned a quarter clockwise, as the loading object
// turns it back when it shows it.
class LoadingPicture {
public:
    static constexpr int WIDTH = 1280;
    static constexpr int HEIGHT = 720;
    static constexpr const char* TITLE = "Tolvane Slots";

    // Nothing (an empty image and a message on stderr) when the bold font cannot be opened.
    static Image draw(const std::string& fontDir);
    // Turned a quarter clockwise: the result is img.height() wide.
    static Image turnedClockwise(const Image& img);
};

}  // namespace assetgen
