#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/display/BitmapFont.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Renderer.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Texture.h"

namespace rt {
void PrintTo(const Rect& r, std::ostream* os);
void PrintTo(const Point& p, std::ostream* os);
}  // namespace rt

namespace displaytest {

std::shared_ptr<rt::Sprite> sprite(const std::string& name);

std::shared_ptr<rt::Quad> quad(const std::string& name, double w, double h, uint32_t color = 0xFFFFFF);

// Copies of the quads the node draws (with its own transform).
std::vector<rt::DrawCommand> drawnQuads(const rt::DisplayObject& node);

// The top-left corner colour of each quad the list draws, in order (test quads tell themselves
// apart by colour).
std::vector<uint32_t> quadColors(const rt::DrawList& list);

// Children's names joined by blanks, bottom first.
std::string childNames(const rt::DisplayObjectContainer& c);

// A fixed-pitch test font drawn at 10 points: every glyph is 6 x 10 at pen + 1, lines are 12
// high, the pen moves 8 per glyph; the blank is 8 wide with no picture. Glyphs sit in rows of 16
// on a 256 x 256 sheet. Kerning: "AV" moves V 2 to the left.
std::string testFontText(const std::string& chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");

std::shared_ptr<rt::BitmapFont> testFont();

}  // namespace displaytest
