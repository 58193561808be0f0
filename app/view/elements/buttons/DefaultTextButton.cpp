/*
 * Bakes a button's label and state pictures into flattened skins, one for each state that needs
 * its own look. The constructor and setLabel() both end in buildSkins(), which frees the old
 * skins, shrinks the label until it fits the text bounds and assembles new ones. State pictures
 * outlive a rebuild and move from skin to skin, while labels and look copies are made afresh. That
 * is why freeSkins() must run before the states are used again.
 */
#include "app/view/elements/buttons/DefaultTextButton.h"

#include <algorithm>

#include "app/view/elements/SimpleStaticTextField.h"
#include "app/view/elements/ViewUtils.h"
#include "runtime/display/Image.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Scale3Image.h"
#include "runtime/display/Scale9Image.h"

namespace app {

namespace {
// A second display of a state's look (a state object can stand in one skin only).
rt::DisplayObjectPtr copyOfLook(const rt::DisplayObject* state) {
    if (!state) return nullptr;
    rt::DisplayObjectPtr copy;
    if (const auto* s3 = dynamic_cast<const rt::Scale3Image*>(state)) {
        auto c =
            std::make_shared<rt::Scale3Image>(s3->texture(), s3->firstRegion(), s3->secondRegion(), s3->direction());
        c->setSize(s3->imageWidth(), s3->imageHeight());
        copy = c;
    } else if (const auto* s9 = dynamic_cast<const rt::Scale9Image*>(state)) {
        auto c = std::make_shared<rt::Scale9Image>(s9->texture(), s9->grid());
        c->setSize(s9->imageWidth(), s9->imageHeight());
        copy = c;
    } else if (const auto* img = dynamic_cast<const rt::Image*>(state)) {
        auto c = std::make_shared<rt::Image>(img->texture());
        c->setSize(img->quadWidth(), img->quadHeight());
        copy = c;
    } else if (const auto* q = dynamic_cast<const rt::Quad*>(state)) {
        copy = std::make_shared<rt::Quad>(q->quadWidth(), q->quadHeight(), q->color());
    } else {
        // Other kinds cannot be copied; the disabled skin then holds the label alone.
        return nullptr;
    }
    // Size alone would lose the state's offset, scale and turn.
    copy->setTransformationMatrix(state->transformationMatrix());
    copy->setAlpha(state->alpha());
    copy->setName(state->name());
    return copy;
}
}  // namespace

DefaultTextButton::DefaultTextButton(rt::DisplayObjectPtr upState, std::optional<ButtonLabelFormat> labelFormat,
                                     const std::string& label, rt::DisplayObjectPtr downState,
                                     std::optional<rt::Rect> textBounds, rt::DisplayObjectPtr disabledState,
                                     std::optional<ButtonLabelFormat> disabledLabelFormat)
    : mUpState(std::move(upState)),
      mDownState(std::move(downState)),
      mDisableState(std::move(disabledState)),
      mText(label),
      mFontFormat(std::move(labelFormat)),
      mDisableFontFormat(std::move(disabledLabelFormat)) {
    // Without bounds the label may fill the whole up picture, or nothing when there is none.
    mTextBound =
        textBounds ? *textBounds : rt::Rect(0, 0, mUpState ? mUpState->width() : 0, mUpState ? mUpState->height() : 0);
    // The base version is called by name: mText already holds the label, so this class's own
    // setLabel() would return early.
    rt::Button::setLabel(label);
    buildSkins();
}

void DefaultTextButton::setLabel(const std::string& label) {
    // Rebuilding redraws each label, so an unchanged text costs nothing.
    if (label == mText) return;
    mText = label;
    rt::Button::setLabel(label);
    buildSkins();
}

int DefaultTextButton::fittedFontSize(const std::string& text, const ButtonLabelFormat& format,
                                      const rt::Rect& bounds) {
    int size = format.getFontSize();
    // Sizes of 4 or less are taken as they are, without measuring.
    if (size <= 4) return size;
    auto field = SimpleStaticTextField::makeTextField(text, format.getFontName(), format.getIsBold(), size,
                                                      format.getColor(), {}, format.getAlign(), format.getLeading());
    // Measured on a field without filters, so the room a glow takes is not counted.
    auto fits = [&] { return field->textWidth() <= bounds.width && field->textHeight() <= bounds.height; };
    // One step at a time: a format of 38 tries 37, then 36, until both width and height fit. At 4
    // it stops, even if the text is still too large.
    while (!fits() && size > 4) {
        --size;
        rt::VectorTextFormat f = field->defaultTextFormat();
        f.size = size;
        field->setDefaultTextFormat(f);
    }
    return size;
}

bool DefaultTextButton::isState(const rt::DisplayObject* o) const {
    return o && (o == mUpState.get() || o == mDownState.get() || o == mDisableState.get());
}

std::shared_ptr<rt::Sprite> DefaultTextButton::makeSkin(const rt::DisplayObjectPtr& state,
                                                        const std::optional<ButtonLabelFormat>& format, double shift) {
    auto skin = std::make_shared<rt::Sprite>();
    skin->setName("skin");
    if (state) skin->addChild(state);
    // With an empty text, no format or no bounds the skin is the bare picture.
    if (!mText.empty() && format && mTextBound) {
        const int size = fittedFontSize(mText, *format, *mTextBound);
        auto label = std::make_shared<SimpleStaticTextField>(
            mText, format->getFontName(), format->getIsBold(), size, format->getColor(),
            format->getFilters().value_or(SimpleStaticTextField::Filters{}), format->getAlign(), format->getLeading(),
            format->getAddSize());
        label->setName("label");
        const rt::Rect& b = *mTextBound;
        // Centred in the bounds: a 177 by 59 label in (2, 0, 377, 99) lands at x 102, y 20, and
        // the shift then moves it vertically.
        label->setPosition(b.x + (b.width - label->width()) / 2, b.y + (b.height - label->height()) / 2 + shift);
        skin->addChild(label);
    }
    // Nothing in a skin changes until the next rebuild.
    skin->flatten();
    // Remembered so that freeSkins() can find each skin again.
    mSkinsObjects.push_back(skin);
    return skin;
}

void DefaultTextButton::freeSkins() {
    std::vector<std::shared_ptr<rt::Sprite>> skins;
    // The member list is emptied first, so a nested call finds nothing to free twice.
    skins.swap(mSkinsObjects);
    for (const auto& skin : skins) {
        while (skin->numChildren() > 0) {
            const rt::DisplayObjectPtr child = skin->removeChildAt(0);
            if (!child || isState(child.get())) continue;  // states are only detached
            // disposeElement() would take the up state's texture along with the copy. The address
            // is forgotten before the copy goes, so a later object at the same address is not
            // mistaken for one.
            if (mLookCopies.erase(child.get())) {
                child->dispose();  // shares the up state's texture
                continue;
            }
            // What remains are the baked labels, which belong to this skin alone.
            ViewUtils::disposeElement(child.get());
        }
        skin->removeFromParent();
        skin->dispose();
    }
}

void DefaultTextButton::buildSkins() {
    // A label set after disposal must not build skins that nobody would free.
    if (isDisposed()) return;
    freeSkins();
    setDefaultSkin(makeSkin(mUpState, mFontFormat, 0));
    setDownSkin(mDownState ? makeSkin(mDownState, mFontFormat, verticalShiftText) : nullptr);
    if (mDisableState) {
        // A disabled picture without a format of its own borrows the normal one.
        setDisabledSkin(makeSkin(mDisableState, mDisableFontFormat ? mDisableFontFormat : mFontFormat, 0));
    } else if (mDisableFontFormat) {
        // The up picture already stands in the default skin, and adding it here would pull it out
        // of there.
        rt::DisplayObjectPtr look = copyOfLook(mUpState.get());
        if (look) mLookCopies.insert(look.get());
        setDisabledSkin(makeSkin(look, mDisableFontFormat, 0));
    } else {
        // Looks as it does when up.
        setDisabledSkin(nullptr);
    }
}

void DefaultTextButton::centredLabel(rt::DisplayObject* label, rt::DisplayObjectContainer* container,
                                     const std::optional<rt::Rect>& rect) {
    if (!label || !container || !rect) return;
    const double w = label->width(), h = label->height();
    // Only shrinks, never enlarges; the tests for 0 keep the divisions valid. A 200 by 50 label in
    // a 100 by 40 rectangle takes the smaller of 0.5 and 0.8 and becomes 100 by 25.
    if ((w > rect->width || h > rect->height) && w > 0 && h > 0) {
        const double k = std::min(rect->width / w, rect->height / h);
        // Multiplied into the present scale, so a label that was already scaled keeps its
        // proportions.
        label->setScaleX(label->scaleX() * k);
        label->setScaleY(label->scaleY() * k);
    }
    // Width and height are read again here, as the scaling may have changed them.
    label->setPosition(rect->x + (rect->width - label->width()) / 2, rect->y + (rect->height - label->height()) / 2);
}

void DefaultTextButton::onDispose() {
    mTextBound.reset();
    mFontFormat.reset();
    mDisableFontFormat.reset();
    // States go first: disposing one also takes it out of its skin, so freeSkins() then meets only
    // labels and look copies.
    for (const rt::DisplayObjectPtr& state : {mUpState, mDownState, mDisableState}) {
        if (state) ViewUtils::disposeElement(state.get());
    }
    freeSkins();
    DispatchButton::onDispose();
}

}  // namespace app
