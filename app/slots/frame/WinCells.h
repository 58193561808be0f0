#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/Lifetime.h"

namespace rt {
class Clip;
}

namespace app {

// The win look of the reel cells a line win takes. The main screen's `winCells` clip holds one
// clip per cell, `cell<reel><row>` (reel 1 to 5 from the left, row 0 to 2 from the top), which
// shows nothing on frame 1 and symbol s's win look on frame s + 2. Art without `winCells` shows
// no win look and nothing else changes.
class WinCells {
public:
    // A cell: reel 0 to 4, row 0 to 2 from the top.
    using Cell = std::pair<int, int>;
    // What stands still in a cell: its symbol, or -1 when none is known.
    using SymbolAt = std::function<int(int reel, int row)>;

    explicit WinCells(rt::Clip* cells);

    // The cells of one "L" item (type, symbol, line, amount, optional mask). With a mask of five
    // characters, the rows it gives ("-": the reel takes no part); without one, the pay line's cells
    // from the left reel for as long as they show the item's symbol. None for a line outside 1 to 9.
    static std::vector<Cell> cellsOf(const std::vector<std::string>& item, const SymbolAt& symbolAt);

    // Shows the win look of the item's cells, in the item's symbol, over whatever is already shown.
    void show(const std::vector<std::string>& item, const SymbolAt& symbolAt);
    // Every cell back to nothing.
    void hide();
    // The cells showing a win look, left to right, top to bottom.
    std::vector<Cell> shown() const;
    void remove();

private:
    rt::Clip* cell(int reel, int row) const;

    rt::Weak<rt::Clip> m_cells;
};

}  // namespace app
