/*
 * A kit button that carries a number fixed at construction, by which a handler can tell buttons
 * apart.
 */
#pragma once
#include <cstdint>

#include "runtime/kit/Button.h"

namespace app {

class ButtonWithId : public rt::Button {
public:
    explicit ButtonWithId(int32_t id) : mId(id) {}
    const char* kind() const override { return "ButtonWithId"; }
    int32_t getId() const { return mId; }

private:
    int32_t mId;
};

}  // namespace app
