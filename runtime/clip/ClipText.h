#pragma once
#include <cstdint>
#include <string>

#include "runtime/clip/ClipNode.h"

namespace rt {

// A text field of the classic display list: a box with a text in it. Pointer hits pass through
// it to the clip below (it is never a target).
class ClipText final : public ClipNode {
public:
    explicit ClipText(std::string name = "", ArtText art = {});

    const std::string& text() const { return cur_.text; }
    void setText(std::string text);
    void appendText(std::string_view more);

    uint32_t textColor() const { return cur_.color; }
    void setTextColor(uint32_t rgb);
    double size() const { return cur_.size; }
    void setSize(double s);
    ArtAlign align() const { return cur_.align; }
    void setAlign(ArtAlign a);
    const std::string& font() const { return cur_.font; }
    bool bold() const { return cur_.bold; }
    void setBold(bool b);
    bool multiline() const { return cur_.multiline; }
    // Height of the text as laid out: one line per line break, a line being 1.2 times the size.
    double textHeight() const;

    ArtRect contentBounds() const override { return ArtRect{0, 0, cur_.width, cur_.height}; }
    void setWidth(double w) override;
    void setHeight(double h) override;

    // Back to the text and format of the art (a fresh instance on its timeline).
    void restoreFromArt();

    // Goes up with every change of the text, its format or its box, so that a picture of the
    // field is made again only when what it shows changed.
    uint64_t revision() const { return revision_; }

private:
    ArtRect ownDrawExtent() const override { return contentBounds(); }
    template <class T>
    void change(T& field, T value);

    ArtText art_;
    ArtText cur_;
    uint64_t revision_ = 0;
};

}  // namespace rt
