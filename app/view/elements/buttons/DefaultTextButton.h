#pragma once
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/view/elements/buttons/ButtonLabelFormat.h"
#include "app/view/elements/buttons/DispatchButton.h"
#include "runtime/display/Sprite.h"

namespace app {

// A lobby button whose label is baked into its skins: each skin is a container holding the state's
// background and the label as a static text field, centred in the text bounds at the largest size
// (from the format's down to 4) at which it fits. The down skin shows the label verticalShiftText
// lower; the disabled skin uses the disabled state (or the up state's look) and the disabled
// format (or the normal one). Without a label format, or with an empty label, the skins are the
// states alone. Changing the label builds every skin again. The button owns its states.
class DefaultTextButton : public DispatchButton {
public:
    DefaultTextButton(rt::DisplayObjectPtr upState, std::optional<ButtonLabelFormat> labelFormat,
                      const std::string& label = "", rt::DisplayObjectPtr downState = nullptr,
                      std::optional<rt::Rect> textBounds = std::nullopt, rt::DisplayObjectPtr disabledState = nullptr,
                      std::optional<ButtonLabelFormat> disabledLabelFormat = std::nullopt);
    const char* kind() const override { return "DefaultTextButton"; }

    void setLabel(const std::string& label) override;

    // Scales the label down (never up) to fit the rectangle and centres it there; the container
    // is left alone (the caller adds the label). Nothing unless all three are present.
    static void centredLabel(rt::DisplayObject* label, rt::DisplayObjectContainer* container,
                             const std::optional<rt::Rect>& rect);
    // The size the label is drawn at in those bounds.
    static int fittedFontSize(const std::string& text, const ButtonLabelFormat& format, const rt::Rect& bounds);

    const std::optional<rt::Rect>& getTextBound() const { return mTextBound; }
    const rt::DisplayObjectPtr& getUpState() const { return mUpState; }
    const rt::DisplayObjectPtr& getDownState() const { return mDownState; }
    const rt::DisplayObjectPtr& getDisableState() const { return mDisableState; }
    const std::vector<std::shared_ptr<rt::Sprite>>& getSkinsObjects() const { return mSkinsObjects; }

protected:
    // The kit's own label is off: the label lives in the skins.
    void refreshLabel() override {}
    void onDispose() override;
    // Builds every skin again (after a label change, or when a subclass changed a setting).
    void buildSkins();

    double verticalShiftText = 3;
    std::optional<rt::Rect> mTextBound;
    rt::DisplayObjectPtr mUpState;
    rt::DisplayObjectPtr mDownState;
    rt::DisplayObjectPtr mDisableState;
    std::string mText;
    std::optional<ButtonLabelFormat> mFontFormat;
    std::optional<ButtonLabelFormat> mDisableFontFormat;
    std::vector<std::shared_ptr<rt::Sprite>> mSkinsObjects;

private:
    std::shared_ptr<rt::Sprite> makeSkin(const rt::DisplayObjectPtr& state,
                                         const std::optional<ButtonLabelFormat>& format, double shift);
    void freeSkins();
    bool isState(const rt::DisplayObject* o) const;

    // Copies of the up state's look made for a disabled skin (they share its texture).
    std::set<const rt::DisplayObject*> mLookCopies;
};

}  // namespace app
