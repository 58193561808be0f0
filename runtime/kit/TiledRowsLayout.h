#pragma once
#include "runtime/kit/ListLayout.h"

namespace rt {

// Entries in tiles of one size (the largest entry's, or squares of its larger side), filled
// row by row. With horizontal paging the tiles fill pages as large as the view, one beside the
// other; without it the rows run down as far as needed. Tiles and the whole grid of a page are
// centred (or put to a side) in the room inside the padding.
class TiledRowsLayout : public ListLayout {
public:
    enum class Paging { None, Horizontal };
    enum class Align { Start, Center, End };

    Paging paging() const { return paging_; }
    void setPaging(Paging p);
    void setGap(double horizontal, double vertical);
    void setPadding(double all);
    bool useSquareTiles() const { return square_; }
    void setUseSquareTiles(bool v);
    void setHorizontalAlign(Align a);
    void setVerticalAlign(Align a);
    void setTileAlign(Align horizontal, Align vertical);

    bool pagesHorizontally() const override { return paging_ == Paging::Horizontal; }
    Result arrange(const std::vector<Size>& sizes, double viewWidth, double viewHeight) const override;

private:
    Paging paging_ = Paging::None;
    double hGap_ = 0, vGap_ = 0, padding_ = 0;
    bool square_ = false;
    Align hAlign_ = Align::Center, vAlign_ = Align::Center;
    Align tileH_ = Align::Center, tileV_ = Align::Center;
};

}  // namespace rt
