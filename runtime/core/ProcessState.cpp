#include "runtime/core/ProcessState.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace rt {

namespace {
struct Tracked {
    const void* key;
    std::function<void()> reset;
};
std::vector<Tracked>& tracked() {
    static std::vector<Tracked> all;
    return all;
}
}  // namespace

void ProcessState::track(const void* key, std::function<void()> reset) {
    auto& all = tracked();
    if (std::any_of(all.begin(), all.end(), [key](const Tracked& t) { return t.key == key; })) return;
    all.push_back({key, std::move(reset)});
}

void ProcessState::resetForTests() {
    // A reset may make another piece again (and so register it): taken out first.
    std::vector<Tracked> all;
    all.swap(tracked());
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->reset) it->reset();
}

}  // namespace rt
