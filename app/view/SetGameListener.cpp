/*
 * Relays the events of one start request: a started machine goes to the callback, download
 * progress to the window. The window is held weakly, so progress that arrives before it opens or
 * after it has closed is dropped.
 */
#include "app/view/SetGameListener.h"

#include "app/controller/IWindowsManager.h"
#include "app/view/windows/LoadSlotWindow.h"

namespace app {

SetGameListener::SetGameListener(StartFunction onStart, IWindowsManager* windowsManager)
    : mOnStartFunction(std::move(onStart)), mWindowsManager(windowsManager) {}

void SetGameListener::onStartGame(int oldId, int newId) {
    if (mOnStartFunction) mOnStartFunction(oldId, newId);
}

void SetGameListener::onStartLoad(int id) {
    // The cast gives null for another window type as well, and progress is then ignored.
    if (!mWindowsManager) return;
    // Refused while an error window is open: the download then runs on unseen.
    mWindow = dynamic_cast<LoadSlotWindow*>(mWindowsManager->createSlotLoadWindow(*this, id));
}

void SetGameListener::onLoad(uint64_t loaded, uint64_t total) {
    if (LoadSlotWindow* w = window()) w->onLoad(static_cast<double>(loaded), static_cast<double>(total));
}

}  // namespace app
