#pragma once
#include <cstdint>

namespace app {

// Callbacks of one start request.
class ISetGameListeners {
public:
    virtual ~ISetGameListeners() = default;
    virtual void onStartGame(int oldId, int newId) = 0;
    virtual void onStartLoad(int id) = 0;
    // Progress of a module load; 0, 0 reports a failure.
    virtual void onLoad(uint64_t loaded, uint64_t total) = 0;
};

}  // namespace app
