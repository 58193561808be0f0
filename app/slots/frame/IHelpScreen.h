#pragma once
#include <string>

#include "app/slots/frame/ISlotScreen.h"

namespace app {

// A machine's help pages: a screen that keeps the pay values and reads no lines.
class IHelpScreen : public ISlotScreen {
public:
    // The argument text of the "HELP" reply: the pay values.
    virtual void setData(const std::string& text) = 0;
    void onMath(const std::string&, const std::string&) override {}
};

}  // namespace app
