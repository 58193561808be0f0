#pragma once
#include <cstdint>
#include <string>

namespace app {

// How the menu list reports a tapped machine (its brand index), the kind of page in view
// (true: a slot page; after every build and page change, repeats included) and a tapped
// tournament reminder.
class IListEventListener {
public:
    virtual ~IListEventListener() = default;
    virtual void onClickSlot(int32_t brandIndex) = 0;
    virtual void onListTypeChange(bool isSlotPage) = 0;
    virtual void onRememberClick(const std::string& tournamentId) = 0;
};

}  // namespace app
