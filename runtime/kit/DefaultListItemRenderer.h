#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/Image.h"
#include "runtime/display/TextField.h"
#include "runtime/kit/ListItemRenderer.h"

namespace rt {

// The plain renderer: an optional background (another one while selected), then in a row from
// the left inside the padding the entry's icon, its label (in a bitmap font) and its accessory
// object, each centred vertically. The accessory is the entry's own object: the renderer only
// shows it and never disposes it.
class DefaultListItemRenderer : public ListItemRenderer {
public:
    DefaultListItemRenderer() = default;
    const char* kind() const override { return "DefaultListItemRenderer"; }

    void setLabelFormat(const std::string& fontName, double size, uint32_t color);
    void setPadding(double v);
    void setGap(double v);
    void setBackgroundSkin(DisplayObjectPtr skin);
    void setSelectedBackgroundSkin(DisplayObjectPtr skin);
    const std::shared_ptr<TextField>& labelField() const { return label_; }

protected:
    void commitData() override;
    void selectionChanged() override { layoutParts(); }
    void measure(double& width, double& height) const override;
    void sizeChanged() override { layoutParts(); }
    void onDispose() override;

private:
    void layoutParts();
    void contentSize(double& width, double& height) const;

    std::string font_;
    double fontSize_ = 12;
    uint32_t color_ = 0x000000;
    double padding_ = 0;
    double gap_ = 4;
    DisplayObjectPtr background_, selectedBackground_;
    std::shared_ptr<Image> icon_;
    std::shared_ptr<TextField> label_;
    DisplayObjectPtr accessory_;
};

}  // namespace rt
