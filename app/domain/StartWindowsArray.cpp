/*
 * Queues the windows a reply asks for, matching each entry's "id" against the known kinds and
 * storing pointers to those shared constants.
 */
#include "app/domain/StartWindowsArray.h"

#include "app/domain/ResponseValues.h"

namespace app {

StartWindowsArray::StartWindowsArray(const rt::Value& windows) { setData(windows); }

void StartWindowsArray::setData(const rt::Value& windows) {
    const auto* entries = windows.list();
    // Only a non-list or an empty list clears the queue; a list without any known id leaves it
    // unchanged.
    if (entries == nullptr || entries->empty()) {
        mWindows.clear();
        return;
    }
    for (const auto& entry : *entries) {
        if (!ResponseValues::isPresent(entry)) continue;
        const rt::Value& id = entry.get("id");
        if (!id.isString()) continue;
        for (const ShowWindowsData* kind : ShowWindowsData::WINDOWS) {
            // Repeated ids are queued repeatedly.
            if (kind->getId() == *id.stringPtr()) mWindows.push_back(kind);
        }
    }
}

std::string StartWindowsArray::getWindowId(uint32_t index) const {
    return index < mWindows.size() ? mWindows[index]->getId() : std::string();
}

}  // namespace app
