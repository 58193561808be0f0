/*
 * Makes the shared building blocks of the tournament windows as free-standing objects that the
 * caller positions and adds. Texts become static fields with extra room around them for their
 * filters, buttons are two tints of one sliced picture, and a banner is a small sprite with an
 * optional frame. Nothing is kept between calls; fonts and textures come from Assets each time.
 */
#include "app/view/windows/TournamentWindowParts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/Assets.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "runtime/display/DropShadowFilter.h"
#include "runtime/display/GlowFilter.h"
#include "runtime/display/Image.h"
#include "runtime/display/Scale3Image.h"
#include "runtime/display/Scale9Image.h"

namespace app {

namespace {

using Filters = SimpleStaticTextField::Filters;

Filters glowOf(uint32_t glow) { return {std::make_shared<rt::GlowFilter>(glow, 1, 5, 5, 3)}; }

// Offset of 6 to the left and top and 12 more in width and height, which leaves 6 on each side for
// the glow.
rt::Rect room() {
    const double r = TournamentWindowParts::GLOW_ROOM;
    return {r, r, 2 * r, 2 * r};
}

// The stretched column sits in the middle of the picture, where the face is the same in
// every column; the ends keep the rounded corners.
std::shared_ptr<rt::Scale3Image> sliced(const rt::TexturePtr& texture, double width, double height, uint32_t tint) {
    // A texture 100 wide gives column 49, one wide. A missing texture counts as 2 wide, and the
    // lower limit of 0 keeps a texture 1 wide from giving a negative column.
    const double w = texture ? texture->width() : 2;
    auto image = std::make_shared<rt::Scale3Image>(texture, std::max(0.0, std::floor(w / 2) - 1), 1);
    image->setName("state");
    image->setSize(width, height);
    image->setColor(tint);
    return image;
}

}  // namespace

std::shared_ptr<SimpleStaticTextField> TournamentWindowParts::glowText(const std::string& name, const std::string& text,
                                                                       double size, uint32_t colour, uint32_t glow,
                                                                       const std::string& align, bool bold,
                                                                       double leading) {
    Assets& assets = Assets::getInstance();
    auto field = std::make_shared<SimpleStaticTextField>(
        text, bold ? assets.getVectorFontSegoeBoldName() : assets.getVectorFontSegoeRegularName(), bold, size, colour,
        glowOf(glow), align, leading, room());
    field->setName(name);
    field->setTouchable(false);
    return field;
}

std::shared_ptr<StaticTextField> TournamentWindowParts::wrappedText(const std::string& name, const std::string& text,
                                                                    double width, double size, uint32_t colour,
                                                                    uint32_t glow, const std::string& align,
                                                                    double leading) {
    auto field = SimpleStaticTextField::makeTextField(text, Assets::getInstance().getVectorFontSegoeBoldName(), true,
                                                      size, colour, glowOf(glow), align, leading);
    // The glow room is taken off here and added again below, so the result is as wide as asked:
    // 300 wraps at 288 and comes out at 300. Very small widths still leave 1 to wrap in.
    const double w = std::max(1.0, width - 2 * GLOW_ROOM);
    field->setAutoSize(rt::VectorTextField::AutoSize::None);
    field->setWordWrap(true);
    // The width must be set before the height can be measured, as it decides the line breaks. The
    // tall first size gives the lines space; the second cuts the field to the measured text plus a
    // gutter above and below.
    field->setSize(w, 4096);
    field->setSize(w, std::ceil(field->textHeight()) + 2 * rt::VectorTextField::GUTTER);
    const rt::Rect r = room();
    auto shown = std::make_shared<StaticTextField>(field, rt::Rect{r.x, r.y, w + r.width, field->height() + r.height});
    shown->setName(name);
    shown->setTouchable(false);
    return shown;
}

std::shared_ptr<SimpleStaticTextField> TournamentWindowParts::pageTitle(const std::string& name,
                                                                        const std::string& text, double size) {
    // No bevel filter of its own: a light inner glow, a dark rim and a shadow below give the
    // same raised face.
    Filters filters{std::make_shared<rt::GlowFilter>(0xEAFFB0, 0.9, 3, 3, 2, true),
                    std::make_shared<rt::GlowFilter>(0x1C4A04, 1, 3, 3, 6),
                    std::make_shared<rt::DropShadowFilter>(3, std::numbers::pi / 2, 0x0A1A40, 0.8, 4, 4, 1),
                    std::make_shared<rt::GlowFilter>(0x9CFF5A, 0.45, 10, 10, 1)};
    // The room is larger than that of the other texts because the outer glow is wider. Of the 20
    // extra in height 8 lie above and 12 below, where the shadow falls.
    auto field =
        std::make_shared<SimpleStaticTextField>(text, Assets::getInstance().getVectorFontSegoeBoldName(), true, size,
                                                0x7BE22D, std::move(filters), "center", 0, rt::Rect{10, 8, 20, 20});
    field->setName(name);
    field->setTouchable(false);
    return field;
}

std::shared_ptr<DefaultTextButton> TournamentWindowParts::sliceButton(const std::string& name,
                                                                      const rt::TexturePtr& texture,
                                                                      const std::string& label, double width,
                                                                      double height, int32_t labelSize, uint32_t glow) {
    ButtonLabelFormat format(Assets::getInstance().getVectorFontSegoeBoldName(), true, labelSize, WHITE,
                             ButtonLabelFormat::Filters{std::make_shared<rt::GlowFilter>(glow, 1, 3, 3, 8)});
    // Two separate images are needed, one for each state, since a display object has only one
    // parent. White leaves the picture's colours alone, while 0xB8B8B8 takes them to about 72
    // percent. The label area keeps 16 free at the sides, 2 above and 8 below: a button of 380 by
    // 76 gives 348 by 66.
    auto button = std::make_shared<DefaultTextButton>(sliced(texture, width, height, 0xFFFFFF), format, label,
                                                      sliced(texture, width, height, 0xB8B8B8),
                                                      rt::Rect{16, 2, width - 32, height - 10});
    button->setName(name);
    return button;
}

std::shared_ptr<rt::Sprite> TournamentWindowParts::framedBanner(const std::string& name, int32_t slotId, double scale) {
    Assets& assets = Assets::getInstance();
    rt::TexturePtr banner = assets.getSlotTexture(slotId);
    // Callers must be ready for a null result and test it before they place the banner.
    if (!banner) return nullptr;
    auto sprite = std::make_shared<rt::Sprite>();
    sprite->setName(name);
    sprite->setTouchable(false);
    auto picture = std::make_shared<rt::Image>(banner);
    picture->setName("banner");
    picture->setScale(scale);
    const double border = 6;
    picture->setPosition(border, border);
    if (rt::TexturePtr frameTexture = assets.getSlotFrameTexture()) {
        auto frame = std::make_shared<rt::Scale9Image>(frameTexture, rt::Rect{border, border, 1, 1});
        frame->setName("frame");
        // The frame reaches 6 beyond the scaled banner on each side: 200 by 100 at scale 1.15 is
        // 230 by 115, so the frame is 242 by 127. It is added after the picture so that it is
        // drawn over the picture's edge.
        frame->setSize(banner->width() * scale + 2 * border, banner->height() * scale + 2 * border);
        sprite->addChild(picture);
        sprite->addChild(frame);
    } else {
        sprite->addChild(picture);
    }
    return sprite;
}

std::shared_ptr<CrossButton> TournamentWindowParts::cross(double windowWidth) {
    auto button = std::make_shared<CrossButton>();
    button->setName("cross");
    // The cross sticks out by 5 at the top and right: for a window 800 wide and a cross 60 wide, x
    // is 745.
    button->setPosition(windowWidth - button->width() + 5, -5);
    return button;
}

// Uses the object's present width, so scale or fill it first. An object 100 wide in 300 from 40
// gets x 140; one wider than the space hangs over equally on both sides.
void TournamentWindowParts::centreX(rt::DisplayObject& object, double left, double width) {
    object.setX(left + (width - object.width()) / 2);
}

}  // namespace app
