#include "app/controller/SecondsTimerController.h"

#include <algorithm>

namespace app {

void SecondsTimerController::addObject(IOnTimeChangeObject& listener) {
    const std::string id = listener.getId();
    if (mObjects.count(id) != 0) return;
    mObjects[id] = &listener;
    mIds.push_back(id);
}

void SecondsTimerController::removeObject(const IOnTimeChangeObject& listener) {
    const std::string id = listener.getId();
    if (mObjects.erase(id) == 0) return;
    std::erase(mIds, id);
}

void SecondsTimerController::update(rt::Event& event) {
    const std::vector<std::string> ids = mIds;
    for (const auto& id : ids) {
        auto it = mObjects.find(id);
        if (it != mObjects.end()) it->second->onTimer(event);
    }
}

}  // namespace app
