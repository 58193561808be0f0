/*
 * Turns the text fields of a line win into reel cells and moves those cells' clips to the winning
 * symbol's frame. show takes the symbol from the item and the places from cellsOf; hide and shown
 * walk the five by three grid. Which cells are lit is kept nowhere but in the clips' current
 * frames.
 */
#include "app/slots/frame/WinCells.h"

#include <array>

#include "app/slots/frame/MathLine.h"
#include "runtime/clip/Clip.h"

namespace app {

namespace {

// The nine pay lines: each reel's row, counted from the top.
constexpr std::array<std::array<int, 5>, 9> kLineRows = {{{1, 1, 1, 1, 1},
                                                          {0, 0, 0, 0, 0},
                                                          {2, 2, 2, 2, 2},
                                                          {0, 1, 2, 1, 0},
                                                          {2, 1, 0, 1, 2},
                                                          {0, 0, 1, 2, 2},
                                                          {2, 2, 1, 0, 0},
                                                          {1, 2, 2, 2, 1},
                                                          {1, 0, 0, 0, 1}}};

constexpr int kSymbols = 9;

}  // namespace

WinCells::WinCells(rt::Clip* cells) : m_cells(cells) {}

// A mask of "01-2-" gives (0,0), (1,1) and (3,2): the position is the reel, the digit the row. A
// mask of another length or with other characters is ignored, and the pay line decides instead.
std::vector<WinCells::Cell> WinCells::cellsOf(const std::vector<std::string>& item, const SymbolAt& symbolAt) {
    std::vector<Cell> out;
    if (item.size() < 3 || item[0] != "L") return out;
    if (item.size() >= 5 && item[4].size() == 5 && item[4].find_first_not_of("-012") == std::string::npos) {
        for (int r = 0; r < 5; ++r) {
            const char c = item[4][static_cast<size_t>(r)];
            if (c != '-') out.emplace_back(r, c - '0');
        }
        return out;
    }
    const int64_t line = MathLine::toWhole(item[2]);
    if (line < 1 || line > 9) return out;
    const int64_t symbol = MathLine::toWhole(item[1]);
    const auto& rows = kLineRows[static_cast<size_t>(line - 1)];
    for (int r = 0; r < 5; ++r) {
        const int row = rows[static_cast<size_t>(r)];
        if (!symbolAt || symbolAt(r, row) != symbol) break;
        out.emplace_back(r, row);
    }
    return out;
}

rt::Clip* WinCells::cell(int reel, int row) const {
    if (!m_cells) return nullptr;
    return m_cells->childClip("cell" + std::to_string(reel + 1) + std::to_string(row));
}

void WinCells::show(const std::vector<std::string>& item, const SymbolAt& symbolAt) {
    if (item.size() < 2) return;
    const int64_t symbol = MathLine::toWhole(item[1]);
    // Symbols 0 to 8 take frames 2 to 10, since frame 1 is the blank look that hide restores.
    if (symbol < 0 || symbol >= kSymbols) return;
    for (const auto& [reel, row] : cellsOf(item, symbolAt)) {
        if (rt::Clip* c = cell(reel, row)) c->gotoAndStop(static_cast<int>(symbol) + 2);
    }
}

void WinCells::hide() {
    for (int r = 0; r < 5; ++r) {
        for (int row = 0; row < 3; ++row) {
            if (rt::Clip* c = cell(r, row)) c->gotoAndStop(1);
        }
    }
}

std::vector<WinCells::Cell> WinCells::shown() const {
    std::vector<Cell> out;
    for (int r = 0; r < 5; ++r) {
        for (int row = 0; row < 3; ++row) {
            const rt::Clip* c = cell(r, row);
            if (c && c->currentFrame() > 1) out.emplace_back(r, row);
        }
    }
    return out;
}

void WinCells::remove() { m_cells.reset(); }

}  // namespace app
