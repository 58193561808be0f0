/*
 * Keeps the listeners in a map by id beside a list of ids in registration order, and passes the
 * tick to those still alive.
 */
#include "app/controller/SecondsTimerController.h"

#include <algorithm>

namespace app {

void SecondsTimerController::addObject(IOnTimeChangeObject& listener) {
    const std::string id = listener.getId();
    auto it = mObjects.find(id);
    if (it != mObjects.end()) {
        if (it->second.listener) return;
        // The old listener died without being removed. Dropping its id first keeps mIds free of
        // duplicates and puts the newcomer at the end.
        drop(id);
    }
    mObjects[id] = Entry{rt::Weak<IOnTimeChangeObject>(&listener, listener.tickLife())};
    mIds.push_back(id);
}

void SecondsTimerController::removeObject(const IOnTimeChangeObject& listener) {
    const std::string id = listener.getId();
    if (mObjects.count(id) != 0) drop(id);
}

bool SecondsTimerController::has(const std::string& id) const {
    auto it = mObjects.find(id);
    return it != mObjects.end() && it->second.listener;
}

void SecondsTimerController::drop(const std::string& id) {
    mObjects.erase(id);
    std::erase(mIds, id);
}

void SecondsTimerController::update(rt::Event& event) {
    // The walk uses a copy because onTimer may add or remove listeners, which would invalidate
    // iterators into mIds.
    const std::vector<std::string> ids = mIds;
    for (const auto& id : ids) {
        auto it = mObjects.find(id);
        if (it == mObjects.end()) continue;
        IOnTimeChangeObject* listener = it->second.listener.get();
        if (listener == nullptr) {
            drop(id);
            continue;
        }
        listener->onTimer(event);
    }
}

}  // namespace app
