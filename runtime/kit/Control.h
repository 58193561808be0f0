#pragma once
#include <optional>

#include "runtime/display/Sprite.h"

namespace rt {

// The base of the kit's controls: a sprite with a size of its own. Without an explicit size a
// control measures itself (by default the extent of its children from its origin). Setting
// width or height gives it that size instead of scaling it. Changes apply at once; validate()
// only exists so that callers may insist.
class Control : public Sprite {
public:
    const char* kind() const override { return "Control"; }

    double width() const override;
    double height() const override;
    void setWidth(double v) override;
    void setHeight(double v) override;
    void setSize(double width, double height);
    // Back to the measured size.
    void clearExplicitSize();
    bool hasExplicitWidth() const { return explicitWidth_.has_value(); }
    bool hasExplicitHeight() const { return explicitHeight_.has_value(); }

    // The size before scaling.
    double actualWidth() const;
    double actualHeight() const;

    void validate() { sizeChanged(); }

    // Its own rectangle when it has a size, else its children's.
    Rect getBounds(const DisplayObject* targetSpace) const override;

protected:
    Control() = default;
    // The natural size.
    virtual void measure(double& width, double& height) const;
    // Called after the explicit size changed.
    virtual void sizeChanged() {}

private:
    std::optional<double> explicitWidth_;
    std::optional<double> explicitHeight_;
};

}  // namespace rt
