#include "app/view/Preloader.h"

#include <algorithm>
#include <memory>

#include "runtime/clip/ArtSymbol.h"

namespace app {

namespace {

std::shared_ptr<const rt::ArtSymbol> background(double width, double height) {
    auto s = std::make_shared<rt::ArtSymbol>();
    s->name = "PreloaderBackground";
    s->frames = 1;
    s->labelOn.assign(2, std::string());
    s->labelInForce.assign(2, std::string());
    s->stops.assign(2, true);
    rt::ArtShape shape;
    shape.type = rt::ArtShape::Type::Rect;
    shape.rect = rt::ArtRect{0, 0, width, height};
    rt::ArtFill fill;
    fill.color = Preloader::BACKGROUND_COLOR;
    shape.fill = fill;
    s->bounds[1] = shape.rect;
    s->shapes.push_back(std::move(shape));
    return s;
}

}  // namespace

Preloader::Preloader(rt::Clip& layer, double width, double height) : mLayer(layer) {
    mClip = &static_cast<rt::Clip&>(mLayer.addChild(std::make_unique<rt::Clip>(NAME)));
    rt::ArtText art;
    art.size = TEXT_SIZE;
    art.color = TEXT_COLOR;
    art.bold = true;
    art.align = rt::ArtAlign::Center;
    art.height = TEXT_SIZE * 1.2;
    auto text = std::make_unique<rt::ClipText>("loadText", art);
    mTextField = text.get();
    mBgSprite = &static_cast<rt::Clip&>(mClip->addChild(std::make_unique<rt::Clip>(background(0, 0), "loadBg")));
    mClip->addChild(std::move(text));
    layout(width, height);
}

Preloader::~Preloader() {
    if (mClip) mLayer.removeChild(mClip);
}

void Preloader::layout(double width, double height) {
    mLong = std::max(width, height);
    mShort = std::min(width, height);
    if (mTextField) {
        mTextField->setX(0);
        mTextField->setWidth(mLong);
        mTextField->setY(mShort - BOTTOM_MARGIN - mTextField->height());
    }
    if (!mBgSprite) return;
    if (mBgSprite->width() < mLong || mBgSprite->height() < mShort) {
        // Twice the screen, so that a larger screen after a turn is covered at once.
        const bool shown = mBgSprite->visible();
        mClip->removeChild(mBgSprite);
        mBgSprite = &static_cast<rt::Clip&>(
            mClip->addChildAt(std::make_unique<rt::Clip>(background(2 * mLong, 2 * mShort), "loadBg"), 0));
        mBgSprite->setVisible(shown);
    }
}

void Preloader::setLoadText(const std::string& text) {
    if (!mTextField) return;
    mTextField->setX(0);
    mTextField->setWidth(mLong);
    mTextField->setText(text);
}

void Preloader::setLoadingVisible(bool visible) {
    if (!mBgSprite) return;
    mBgSprite->setVisible(visible);
    if (mTextField) mTextField->setVisible(visible);
}

void Preloader::removeLoadBitmap() {
    if (mBgSprite) {
        mClip->removeChild(mBgSprite);
        mBgSprite = nullptr;
    }
    if (mTextField) {
        mClip->removeChild(mTextField);
        mTextField = nullptr;
    }
}

}  // namespace app
