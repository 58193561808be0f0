/*
 * Keeps one static list of open pop-ups and puts each on its root after whatever the root already
 * holds, with a black, fully transparent quad just below it when modal. Lookups first drop the
 * entries whose pop-up is gone, so the raw pointers in the list are compared, not followed. A
 * listener on each pop-up takes the overlay down when the pop-up leaves the stage by another route
 * than removePopUp().
 */
#include "runtime/kit/PopUpManager.h"

#include <algorithm>

#include "runtime/display/DisplayEvents.h"
#include "runtime/display/DisplayStage.h"

namespace rt {

namespace {
void rootSize(const DisplayObjectContainer& root, double& w, double& h) {
    if (const auto* s = dynamic_cast<const DisplayStage*>(&root)) {
        w = s->stageWidth();
        h = s->stageHeight();
        return;
    }
    w = root.width();
    h = root.height();
}
}  // namespace

std::vector<PopUpManager::Entry>& PopUpManager::entries() {
    static std::vector<Entry> e;
    return e;
}

// The purge can move or erase entries, so a pointer from an earlier call holds only until the next
// find() or change to the list.
PopUpManager::Entry* PopUpManager::find(const DisplayObject* popUp) {
    auto& e = entries();
    std::erase_if(e, [](const Entry& x) {
        const auto a = x.alive.lock();
        return !a || !*a;
    });
    for (Entry& x : e) {
        if (x.popUp == popUp) return &x;
    }
    return nullptr;
}

void PopUpManager::addPopUp(const DisplayObjectPtr& popUp, DisplayObjectContainer& root, bool isModal,
                            bool isCentered) {
    if (!popUp || find(popUp.get())) return;
    std::shared_ptr<Quad> overlay;
    if (isModal) {
        double w = 0, h = 0;
        rootSize(root, w, h);
        overlay = std::make_shared<Quad>(std::max(1.0, w), std::max(1.0, h), 0x000000);
        overlay->setName("popUpOverlay");
        overlay->setAlpha(0);
        root.addChild(overlay);
    }
    root.addChild(popUp);
    if (isCentered) centerPopUp(*popUp);
    DisplayObject* raw = popUp.get();
    const ListenerId id = popUp->addEventListener(DisplayEvents::REMOVED_FROM_STAGE, [raw](Event&) {
        // Off the display by other means: the overlay goes too.
        if (Entry* x = find(raw); x && x->overlay) {
            x->overlay->removeFromParent(true);
            x->overlay.reset();
        }
    });
    entries().push_back({raw, popUp->lifeToken(), overlay, id});
}

bool PopUpManager::removePopUp(DisplayObject* popUp, bool dispose) {
    Entry* x = find(popUp);
    if (!x) return false;
    // A copy, as the erase below destroys the entry x points to while its overlay and listener id
    // are still needed. The listener goes before the pop-up is taken off, so it does not run for
    // this removal.
    Entry e = *x;
    std::erase_if(entries(), [popUp](const Entry& y) { return y.popUp == popUp; });
    popUp->removeEventListener(e.removedListener);
    if (e.overlay) e.overlay->removeFromParent(true);
    popUp->removeFromParent(dispose);
    return true;
}

bool PopUpManager::isPopUp(const DisplayObject* popUp) { return find(popUp) != nullptr; }

bool PopUpManager::isModal(const DisplayObject* popUp) {
    const Entry* x = find(popUp);
    return x && x->overlay;
}

Quad* PopUpManager::overlayOf(const DisplayObject* popUp) {
    Entry* x = find(popUp);
    return x ? x->overlay.get() : nullptr;
}

size_t PopUpManager::count() {
    // No entry holds a null pop-up; the call is made for its purge, so that dead pop-ups are not
    // counted.
    find(nullptr);
    return entries().size();
}

void PopUpManager::centerPopUp(DisplayObject& popUp) {
    const DisplayObjectContainer* root = popUp.parent();
    if (!root) return;
    double w = 0, h = 0;
    rootSize(*root, w, h);
    // A root 800 wide and a pop-up 200 wide give x = 300. A pop-up larger than the root gets a
    // negative position and overhangs both sides evenly.
    popUp.setPosition((w - popUp.width()) / 2, (h - popUp.height()) / 2);
}

}  // namespace rt
