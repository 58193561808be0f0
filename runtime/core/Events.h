#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class EventDispatcher;

enum class EventPhase { None, AtTarget, Bubbling };

// A named text event with an optional payload. Display events bubble from the target up
// through its parents; a listener sees the object it listens on as currentTarget.
struct Event {
    explicit Event(std::string t, bool bubbles_ = false, std::any data_ = {})
        : type(std::move(t)), bubbles(bubbles_), data(std::move(data_)) {}
    virtual ~Event() = default;

    std::string type;
    bool bubbles = false;
    std::any data;
    EventDispatcher* target = nullptr;
    EventDispatcher* currentTarget = nullptr;
    EventPhase phase = EventPhase::None;

    // No further objects up the chain hear the event; the current object's listeners still do.
    void stopPropagation() { propagationStopped = true; }
    // Not even the remaining listeners of the current object hear it.
    void stopImmediatePropagation() {
        propagationStopped = true;
        immediateStopped = true;
    }
    void preventDefault() { defaultPrevented = true; }

    bool propagationStopped = false;
    bool immediateStopped = false;
    bool defaultPrevented = false;

    template <class T>
    const T* dataAs() const {
        return std::any_cast<T>(&data);
    }
};

using ListenerId = uint64_t;
using Listener = std::function<void(Event&)>;

// Listeners by event type, removable by id. Dispatch is safe while listeners add or remove
// listeners, or destroy the dispatcher itself: a removed listener is not called any more in
// the running dispatch, and a destroyed dispatcher ends the dispatch at once.
class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    // Higher priority first; equal priorities in order of addition.
    ListenerId addEventListener(const std::string& type, Listener listener, int priority = 0);
    bool removeEventListener(ListenerId id);
    void removeEventListeners(const std::string& type);
    void removeAllEventListeners();
    bool hasEventListener(const std::string& type) const;
    // Whether this object or (for bubbling events) an ancestor would hear the type.
    bool willTrigger(const std::string& type) const;

    // Dispatches with this object as target. Returns false when a listener prevented the default.
    bool dispatchEvent(Event& event);
    bool dispatchEventWith(const std::string& type, bool bubbles = false, std::any data = {});

    // A token that turns false when the object is destroyed; callbacks hold it to skip dead owners.
    std::weak_ptr<bool> lifeToken() const { return alive_; }

protected:
    // Next object up the bubbling chain (the display list's parent); none by default.
    virtual EventDispatcher* bubbleParent() const { return nullptr; }
    // Called around a dispatch on this object (the display list defers disposal meanwhile).
    virtual void onDispatchBegin() {}
    virtual void onDispatchEnd() {}
    // False for an object on its way out (kept only until the running dispatch ends): none of
    // its listeners is called any more, as if it were gone.
    virtual bool hearsEvents() const { return true; }

private:
    struct Entry {
        ListenerId id;
        std::string type;
        int priority;
        std::shared_ptr<Listener> fn;
    };
    // Calls this object's listeners; false when the object died during the calls.
    bool invoke(Event& event);

    std::vector<Entry> listeners_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    static ListenerId nextId_;
};

}  // namespace rt
