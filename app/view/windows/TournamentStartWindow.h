#pragma once
#include <cstdint>
#include <memory>

#include "app/view/windows/AbstractWindow.h"

namespace app {

class CrossButton;
class DefaultTextButton;
class IDataChangedView;

// Tells the player that a tournament they asked to be reminded of has started: the banner of
// its first slot (none when the slot table has no such slot) and a button that starts that slot.
class TournamentStartWindow : public AbstractWindow {
public:
    // slotId: the slot host's id of the tournament's first slot, -1 when it has none.
    TournamentStartWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close, rt::EventLoop* loop,
                          int32_t slotId, IDataChangedView& view);
    const char* getClassName() const override { return "TournamentStartWindow"; }
    int32_t getSlotId() const { return mSlotId; }

private:
    void onTap(rt::DisplayObject* target);

    int32_t mSlotId;
    IDataChangedView& mDataChangeView;
    std::shared_ptr<CrossButton> mCrossButton;
    std::shared_ptr<DefaultTextButton> mTournamentButton;
};

}  // namespace app
