#pragma once
#include <functional>

namespace rt {

// What lives for the whole process (the registries reached through getInstance, stores opened
// once): each piece registers, the first time it is made, how it is put back as at start.
// Tests put everything back with one call; the application never does.
class ProcessState {
public:
    // Registers a reset under a key; a key registered before keeps its first reset.
    static void track(const void* key, std::function<void()> reset);
    // Runs every registered reset, the latest first, and forgets them.
    static void resetForTests();
};

}  // namespace rt
