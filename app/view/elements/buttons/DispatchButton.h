#pragma once
#include <any>
#include <string>

#include "runtime/kit/Button.h"

namespace app {

// A kit button every event of which bubbles, so that one handler on the root view hears the
// triggers of every button below it.
class DispatchButton : public rt::Button {
public:
    DispatchButton() = default;

    // Always bubbles; the bubbles argument is ignored.
    bool dispatchEventWith(const std::string& type, bool bubbles = false, std::any data = {});

protected:
    bool emit(const std::string& type, bool bubbles, std::any data) override;
};

}  // namespace app
