#pragma once
#include <memory>
#include <vector>

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Quad.h"

namespace rt {

// Pop-ups above everything else of a root (the stage): a modal pop-up gets a clear overlay
// below it that covers the root and takes every touch meant for what lies under it. A pop-up
// that leaves the display by other means loses its overlay too.
class PopUpManager {
public:
    static void addPopUp(const DisplayObjectPtr& popUp, DisplayObjectContainer& root, bool isModal = true,
                         bool isCentered = false);
    // False when it is not a pop-up.
    static bool removePopUp(DisplayObject* popUp, bool dispose = false);
    static bool isPopUp(const DisplayObject* popUp);
    static bool isModal(const DisplayObject* popUp);
    // The overlay of a modal pop-up.
    static Quad* overlayOf(const DisplayObject* popUp);
    static size_t count();
    static void centerPopUp(DisplayObject& popUp);

private:
    struct Entry {
        DisplayObject* popUp;
        std::weak_ptr<bool> alive;
        std::shared_ptr<Quad> overlay;
        ListenerId removedListener;
    };
    static std::vector<Entry>& entries();
    static Entry* find(const DisplayObject* popUp);
};

}  // namespace rt
