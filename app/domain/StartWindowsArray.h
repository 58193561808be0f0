#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/domain/ShowWindowsData.h"
#include "runtime/value/Value.h"

namespace app {

// The windows that the server asks the lobby to open after login, in the order asked. Later
// init replies append to what is still waiting; the root view opens them and empties the list.
class StartWindowsArray {
public:
    explicit StartWindowsArray(const rt::Value& windows);

    // Takes the init reply's "windows" list: entries with a known "id" are appended; a value
    // that is not a list, or an empty list, forgets every window.
    void setData(const rt::Value& windows);
    uint32_t getLength() const { return static_cast<uint32_t>(mWindows.size()); }
    // "" past the end.
    std::string getWindowId(uint32_t index) const;
    void clearAll() { mWindows.clear(); }

private:
    std::vector<const ShowWindowsData*> mWindows;
};

}  // namespace app
