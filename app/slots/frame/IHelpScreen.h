#pragma once
#include <string>

namespace app {

// A machine's help pages.
class IHelpScreen {
public:
    virtual ~IHelpScreen() = default;
    // The argument text of the "HELP" reply: the pay values.
    virtual void setData(const std::string& text) = 0;
    virtual void reset() = 0;
    virtual void update() = 0;
    virtual void remove() = 0;
};

}  // namespace app
