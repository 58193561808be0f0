#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace app {

// The process-wide settings a composition root makes for as long as it lives (registries'
// services, static sinks, the current instance). Each is made through a hook that keeps its
// undoing; the hooks undo themselves, the newest first, when they go or at undoAll.
class ProcessHooks {
public:
    ProcessHooks() = default;
    ProcessHooks(const ProcessHooks&) = delete;
    ProcessHooks& operator=(const ProcessHooks&) = delete;
    ~ProcessHooks() { undoAll(); }

    // Makes the setting now; undo runs at the end.
    template <class Set>
    void add(Set&& set, std::function<void()> undo) {
        std::forward<Set>(set)();
        if (undo) mUndo.push_back(std::move(undo));
    }
    // Undoes every setting, the newest first; later hooks are kept for a later undoAll.
    void undoAll() {
        while (!mUndo.empty()) {
            // Taken out first: an undo may add a hook of its own.
            std::function<void()> undo = std::move(mUndo.back());
            mUndo.pop_back();
            undo();
        }
    }
    size_t size() const { return mUndo.size(); }

private:
    std::vector<std::function<void()>> mUndo;
};

}  // namespace app
