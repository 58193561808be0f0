#pragma once
#include <functional>
#include <memory>

#include "runtime/core/Lifetime.h"
#include "runtime/kit/Control.h"
#include "runtime/kit/KitEvents.h"

namespace rt {

// A pop-up box anchored to another object, with an arrow that points at it: below the origin
// (arrow on the top side), above it, or beside it. show() puts it on the origin's stage, as a
// modal pop-up by default. It closes on a touch that begins outside it (and, if asked, one that
// ends outside it) and when its origin leaves the stage, raising "close"; a callout that closes
// itself is disposed, together with its content unless disposeContent is off (content that
// must outlive the callout).
//
// Its size is the content's plus the padding; the background skin is stretched over that, the
// arrow skin of the side stands outside the background, moved by that side's gap (negative
// gaps let the arrow overlap the background), and points at the origin's centre as far as the
// background allows. The callout stays inside the stage, stagePadding from its edges.
class Callout : public Control {
public:
    enum class Direction { Any, Down, Up, Right, Left };
    enum class ArrowPosition { Top, Bottom, Left, Right };

    static constexpr double STAGE_PADDING = 16;

    Callout();
    const char* kind() const override { return "Callout"; }

    // Shows content anchored to origin on origin's stage; nothing when origin is not on a stage.
    static std::shared_ptr<Callout> show(DisplayObjectPtr content, DisplayObject& origin,
                                         Direction direction = Direction::Any, bool isModal = true,
                                         const std::function<std::shared_ptr<Callout>()>& factory = {});

    const DisplayObjectPtr& content() const { return content_; }
    void setContent(DisplayObjectPtr content);
    DisplayObject* origin() const;
    void setOrigin(DisplayObject* origin);
    Direction direction() const { return direction_; }
    void setDirection(Direction d) { direction_ = d; }
    ArrowPosition arrowPosition() const { return arrowPosition_; }

    void setBackgroundSkin(DisplayObjectPtr skin);
    void setArrowSkin(ArrowPosition side, DisplayObjectPtr skin);
    void setArrowGap(ArrowPosition side, double gap);
    void setPadding(double v);

    bool closeOnTouchBeganOutside = true;
    bool closeOnTouchEndedOutside = false;
    bool disposeOnSelfClose = true;
    bool disposeContent = true;

    bool isOpen() const { return open_; }
    // Takes the callout off the display; with dispose it is freed (with its content unless
    // disposeContent is off).
    void close(bool dispose = false);
    // Places the callout by its origin again (the origin moved).
    void positionRelativeToOrigin();

protected:
    void measure(double& width, double& height) const override;
    void onDispose() override;

private:
    void listenToStage();
    void unlisten();
    void layout();
    DisplayObjectPtr& arrowSkin(ArrowPosition side);
    double arrowGap(ArrowPosition side) const;
    double arrowRoom(ArrowPosition side) const;

    DisplayObjectPtr content_;
    Weak<DisplayObject> origin_;
    Subscription originListener_;
    Subscription stageListener_;
    Direction direction_ = Direction::Any;
    ArrowPosition arrowPosition_ = ArrowPosition::Top;
    DisplayObjectPtr background_;
    DisplayObjectPtr arrows_[4];
    double gaps_[4] = {0, 0, 0, 0};
    double padding_ = 0;
    bool open_ = false;
};

}  // namespace rt
