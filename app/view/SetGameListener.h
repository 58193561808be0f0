#pragma once
#include <functional>
#include <memory>

#include "app/view/zantrova/ISetGameListeners.h"
#include "runtime/core/Lifetime.h"

namespace app {

class IWindowsManager;
class LoadSlotWindow;

// The lobby's listener of one start request: a download opens the slot-download window, which
// then follows its progress; a machine that runs is announced to the start callback.
class SetGameListener : public ISetGameListeners {
public:
    using StartFunction = std::function<void(int oldId, int newId)>;

    SetGameListener(StartFunction onStart, IWindowsManager* windowsManager);

    void onStartGame(int oldId, int newId) override;
    void onStartLoad(int id) override;
    void onLoad(uint64_t loaded, uint64_t total) override;

    // The window it feeds, while it is open.
    LoadSlotWindow* window() const { return mWindow.get(); }

private:
    StartFunction mOnStartFunction;
    IWindowsManager* mWindowsManager;
    rt::Weak<LoadSlotWindow> mWindow;
};

}  // namespace app
