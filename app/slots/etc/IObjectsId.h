#pragma once
#include <string>

namespace app {

// An object known by a text id.
class IObjectsId {
public:
    virtual ~IObjectsId() = default;
    virtual std::string getId() const = 0;
};

}  // namespace app
