/*
 * Keeps listeners in one list sorted by priority and delivers events to them, at the target and
 * then up its parents. dispatchEvent() fixes the chain first, calls onDispatchBegin() on its
 * members, lets invoke() call each one's listeners, and closes with onDispatchEnd() through a
 * guard. Listeners may remove others or destroy objects meanwhile, so a member's shared alive_
 * flag is read before its pointer is used.
 */
#include "runtime/core/Events.h"

#include <algorithm>

namespace rt {

// Shared by all dispatchers, so an id handed to the wrong one matches nothing there.
ListenerId EventDispatcher::nextId_ = 1;

EventDispatcher::~EventDispatcher() { *alive_ = false; }

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener listener, int priority) {
    const ListenerId id = nextId_++;
    // The function is shared so that a listener which removes itself is not destroyed while it
    // still runs; the snapshot in invoke() holds it.
    Entry e{id, type, priority, std::make_shared<Listener>(std::move(listener))};
    // Equal priorities are passed over, which keeps the order of addition: a new 5 joining 5, 5, 0
    // goes in just before the 0.
    auto pos =
        std::find_if(listeners_.begin(), listeners_.end(), [&](const Entry& x) { return x.priority < priority; });
    listeners_.insert(pos, std::move(e));
    return id;
}

bool EventDispatcher::removeEventListener(ListenerId id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.id == id; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    std::erase_if(listeners_, [&](const Entry& e) { return e.type == type; });
}

void EventDispatcher::removeAllEventListeners() { listeners_.clear(); }

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.type == type; });
}

bool EventDispatcher::willTrigger(const std::string& type) const {
    for (const EventDispatcher* d = this; d != nullptr; d = d->bubbleParent()) {
        if (d->hasEventListener(type)) return true;
    }
    return false;
}

bool EventDispatcher::invoke(Event& event) {
    std::vector<std::pair<ListenerId, std::shared_ptr<Listener>>> snapshot;
    for (const Entry& e : listeners_) {
        if (e.type == event.type) snapshot.emplace_back(e.id, e.fn);
    }
    if (snapshot.empty()) return true;
    // A local copy, because a listener may destroy this object and its alive_ member with it.
    std::shared_ptr<bool> alive = alive_;
    for (auto& [id, fn] : snapshot) {
        if (!*alive) return false;
        if (!hearsEvents()) break;
        if (event.immediateStopped) break;
        // The snapshot may be out of date: a listener removed by an earlier one is looked up by id
        // and skipped.
        const bool stillThere =
            std::any_of(listeners_.begin(), listeners_.end(), [&, lid = id](const Entry& e) { return e.id == lid; });
        if (!stillThere) continue;
        event.currentTarget = this;
        (*fn)(event);
    }
    return *alive;
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.target = this;
    event.propagationStopped = false;
    event.immediateStopped = false;

    // The chain is fixed when the dispatch starts; each member's life is checked before use.
    std::vector<std::pair<EventDispatcher*, std::shared_ptr<bool>>> chain;
    chain.emplace_back(this, alive_);
    if (event.bubbles) {
        for (EventDispatcher* p = bubbleParent(); p != nullptr; p = p->bubbleParent()) {
            chain.emplace_back(p, p->alive_);
        }
    }
    // The end notices run also when a listener throws, so deferred work (disposal) is never stranded.
    struct EndGuard {
        decltype(chain)& members;
        Event& ev;
        ~EndGuard() {
            for (auto it = members.rbegin(); it != members.rend(); ++it) {
                // Read again at each step, since one member's end notice may destroy the next.
                if (*it->second) it->first->onDispatchEnd();
            }
            ev.currentTarget = nullptr;
            ev.phase = EventPhase::None;
        }
    };
    for (auto& [d, alive] : chain) {
        if (*alive) d->onDispatchBegin();
    }
    {
        EndGuard guard{chain, event};
        for (size_t i = 0; i < chain.size(); ++i) {
            auto& [d, alive] = chain[i];
            // A dead or departing member is passed over, and the walk goes on to its former
            // ancestors.
            if (!*alive || !d->hearsEvents()) continue;
            event.phase = i == 0 ? EventPhase::AtTarget : EventPhase::Bubbling;
            d->invoke(event);
            if (event.propagationStopped) break;
        }
    }
    return !event.defaultPrevented;
}

bool EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles, std::any data) {
    Event e(type, bubbles, std::move(data));
    return dispatchEvent(e);
}

}  // namespace rt
