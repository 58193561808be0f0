/*
 * Builds the pictures, texts, cross and loading clip that windows are put together from, and
 * offers small helpers for placing them. The makers hand back shared handles and attach nothing to
 * a parent, so the caller adds and places the part. The loading clip alone is also put on the
 * juggler, which is why loading() needs a matching stopLoading().
 */
#include "app/view/windows/WindowParts.h"

#include <algorithm>

#include "app/Assets.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "runtime/display/GpuRuntime.h"

namespace app {

std::shared_ptr<rt::Image> WindowParts::image(const rt::TexturePtr& texture, const std::string& name) {
    auto img = std::make_shared<rt::Image>(texture ? texture : rt::Texture::empty(1, 1));
    img->setName(name);
    return img;
}

std::shared_ptr<rt::TextField> WindowParts::text(const std::string& name, double width, double height,
                                                 const std::string& text, bool bold, double size, uint32_t colour) {
    Assets& assets = Assets::getInstance();
    auto field = std::make_shared<rt::TextField>(
        width, height, text, bold ? assets.getBitmapSegoeBoldFontName() : assets.getBitmapSegoeFontName(), size,
        colour);
    field->setHAlign(rt::HAlign::Center);
    field->setVAlign(rt::VAlign::Center);
    field->setAutoScale(true);
    field->setName(name);
    field->setTouchable(false);
    return field;
}

const ILanguageTexts& WindowParts::texts() {
    LanguageManager& m = LanguageManager::getInstance();
    // Falls back to init without a chosen language, so the dereference below has a text set to
    // return.
    if (!m.getTexts()) m.init(std::nullopt);
    return *m.getTexts();
}

void WindowParts::fitBetween(rt::TextField& field, double top, double bottom) {
    field.setY(top);
    // The floor of 20 wins over bottom: a box 50 high at top 100 becomes 30 high for bottom 130,
    // but 20 for bottom 110.
    field.setSize(field.boxWidth(), std::max(20.0, std::min(field.boxHeight(), bottom - top)));
}

std::string WindowParts::replaceFirst(std::string text, const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

// An object wider than the space gets a negative x and sticks out evenly: 140 across 100 starts at
// -20.
void WindowParts::centreX(rt::DisplayObject& object, double width) { object.setX((width - object.width()) / 2); }

std::shared_ptr<CrossButton> WindowParts::cross(double windowWidth) {
    auto button = std::make_shared<CrossButton>();
    button->setName("cross");
    // The cross overhangs the corner by 5: in a window 840 wide, a button 60 wide sits at x 785
    // and ends at 845.
    button->setPosition(windowWidth - button->width() + 5, -5);
    return button;
}

std::shared_ptr<rt::MovieClip> WindowParts::loading(const std::string& name) {
    std::vector<rt::TexturePtr> frames = Assets::getInstance().getAnimationLoad();
    if (frames.empty()) frames.push_back(rt::Texture::empty(1, 1));
    auto clip = std::make_shared<rt::MovieClip>(frames, 12);
    clip->setName(name);
    clip->setLoop(true);
    clip->setTouchable(false);
    // Without a juggler the clip is still made, but nothing here advances its frames.
    if (rt::Juggler* j = juggler()) j->add(clip);
    clip->play();
    return clip;
}

void WindowParts::stopLoading(rt::MovieClip& clip) {
    clip.stop();
    clip.setVisible(false);
    if (rt::Juggler* j = juggler()) j->remove(&clip);
}

rt::Juggler* WindowParts::juggler() {
    rt::GpuRuntime* gpu = rt::GpuRuntime::current();
    return gpu ? &gpu->juggler() : nullptr;
}

}  // namespace app
