#include "app/controller/SecondsTimerController.h"

#include <algorithm>

namespace app {

void SecondsTimerController::addObject(IOnTimeChangeObject& listener) {
    const std::string id = listener.getId();
    auto it = mObjects.find(id);
    if (it != mObjects.end()) {
        if (!it->second.life.expired()) return;
        drop(id);
    }
    mObjects[id] = Entry{&listener, listener.tickLife()};
    mIds.push_back(id);
}

void SecondsTimerController::removeObject(const IOnTimeChangeObject& listener) {
    const std::string id = listener.getId();
    if (mObjects.count(id) != 0) drop(id);
}

bool SecondsTimerController::has(const std::string& id) const {
    auto it = mObjects.find(id);
    return it != mObjects.end() && !it->second.life.expired();
}

void SecondsTimerController::drop(const std::string& id) {
    mObjects.erase(id);
    std::erase(mIds, id);
}

void SecondsTimerController::update(rt::Event& event) {
    const std::vector<std::string> ids = mIds;
    for (const auto& id : ids) {
        auto it = mObjects.find(id);
        if (it == mObjects.end()) continue;
        if (it->second.life.expired()) {
            drop(id);
            continue;
        }
        it->second.listener->onTimer(event);
    }
}

}  // namespace app
