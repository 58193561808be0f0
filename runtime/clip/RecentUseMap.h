#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

namespace rt {

// A map whose entries remember the frame they were last used in and are kept in the order of
// that use, so that letting go of those unused since a frame looks only at them: a cache
// drawn from every frame need not scan all of its entries each frame.
template <class Key, class Value, class Hash = std::hash<Key>>
class RecentUseMap {
public:
    RecentUseMap() = default;
    // Entries link to each other by address.
    RecentUseMap(const RecentUseMap&) = delete;
    RecentUseMap& operator=(const RecentUseMap&) = delete;

    // The value, marked as used in the frame; null when there is none.
    Value* use(const Key& key, uint64_t frame) {
        auto it = map_.find(key);
        if (it == map_.end()) return nullptr;
        touch(it->second, frame);
        return &it->second.value;
    }
    // Without marking it used.
    const Value* peek(const Key& key) const {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second.value;
    }

    // Puts the value in (over one there was), used in the frame.
    Value& put(const Key& key, Value value, uint64_t frame) {
        auto [it, fresh] = map_.try_emplace(key);
        Node& n = it->second;
        if (!fresh) unlink(n);
        n.value = std::move(value);
        n.key = &it->first;
        n.used = frame;
        append(n);
        return n.value;
    }

    // Lets go of the entries last used before the frame oldest, oldest use first; onDrop sees
    // each (key, value and the frame of its last use) before it goes.
    template <class F>
    void dropUsedBefore(uint64_t oldest, F&& onDrop) {
        while (head_ != nullptr && head_->used < oldest) {
            Node* n = head_;
            unlink(*n);
            onDrop(*n->key, n->value, n->used);
            map_.erase(*n->key);
        }
    }

    size_t size() const { return map_.size(); }
    bool empty() const { return map_.empty(); }

private:
    struct Node {
        Value value{};
        const Key* key = nullptr;
        uint64_t used = 0;
        Node* prev = nullptr;
        Node* next = nullptr;
    };

    void touch(Node& n, uint64_t frame) {
        // Entries of one frame go together: their order among themselves does not matter.
        if (n.used == frame) return;
        n.used = frame;
        if (tail_ == &n) return;
        unlink(n);
        append(n);
    }
    void unlink(Node& n) {
        (n.prev != nullptr ? n.prev->next : head_) = n.next;
        (n.next != nullptr ? n.next->prev : tail_) = n.prev;
        n.prev = n.next = nullptr;
    }
    void append(Node& n) {
        n.prev = tail_;
        n.next = nullptr;
        (tail_ != nullptr ? tail_->next : head_) = &n;
        tail_ = &n;
    }

    // Nodes of an unordered map keep their address while others come and go.
    std::unordered_map<Key, Node, Hash> map_;
    Node* head_ = nullptr;  // least recently used
    Node* tail_ = nullptr;
};

}  // namespace rt
