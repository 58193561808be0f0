#pragma once
#include <any>
#include <memory>
#include <string>

#include "runtime/display/DisplayObject.h"
#include "runtime/display/Texture.h"

namespace rt {

// One entry of a list's data: what the default renderer shows (a label, an icon, an accessory
// object) and anything else its owner keeps with it. Entries are shared objects; a list tells
// them apart by identity.
struct ListItem {
    std::string label;
    TexturePtr icon;
    DisplayObjectPtr accessory;
    std::any data;

    template <class T>
    const T* dataAs() const {
        return std::any_cast<T>(&data);
    }
    template <class T>
    T* dataAs() {
        return std::any_cast<T>(&data);
    }
};

using ListItemPtr = std::shared_ptr<ListItem>;

}  // namespace rt
