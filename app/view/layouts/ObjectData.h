#pragma once
#include <optional>
#include <string>

#include "runtime/display/Point.h"
#include "runtime/value/Value.h"

namespace app {

// One anchor of the top panel: where an element stands and whether it is shown. Immutable.
class ObjectData {
public:
    ObjectData(std::string name, bool active, std::optional<rt::Point> start = std::nullopt, double w = 0, double h = 0,
               std::optional<rt::Value::Map> extra = std::nullopt)
        : mName(std::move(name)),
          isActive(active),
          startCoordinates(active ? start : std::nullopt),
          width(w),
          height(h),
          params(std::move(extra)) {}

    const std::string& getName() const { return mName; }
    bool getActive() const { return isActive; }
    // Absent for an inactive anchor.
    const std::optional<rt::Point>& getStartCoordinates() const { return startCoordinates; }
    double getWidth() const { return width; }
    double getHeight() const { return height; }
    const std::optional<rt::Value::Map>& getParams() const { return params; }

private:
    std::string mName;
    bool isActive;
    std::optional<rt::Point> startCoordinates;
    double width;
    double height;
    std::optional<rt::Value::Map> params;
};

}  // namespace app
