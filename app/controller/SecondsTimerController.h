#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/IOnTimeChangeObject.h"
#include "runtime/core/Events.h"

namespace app {

// The listeners of the lobby's one-second tick, ticked in the order of registration. One
// registration per id: a second listener under a known id is ignored, and removing a listener
// removes whatever is registered under its id. A listener destroyed without being removed (a
// window closed on any path) is never called again and gives its id up.
class SecondsTimerController {
public:
    void addObject(IOnTimeChangeObject& listener);
    void removeObject(const IOnTimeChangeObject& listener);
    // A listener registered during the walk is first ticked on the next tick; one removed during
    // the walk is not ticked once it is gone.
    void update(rt::Event& event);

    const std::vector<std::string>& ids() const { return mIds; }
    bool has(const std::string& id) const;

private:
    struct Entry {
        rt::Weak<IOnTimeChangeObject> listener;  // null once it is destroyed
    };
    void drop(const std::string& id);

    std::vector<std::string> mIds;
    std::map<std::string, Entry> mObjects;
};

}  // namespace app
