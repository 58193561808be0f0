#pragma once

namespace rt {
class DisplayObject;
}

namespace app {

// Told of every press (down) and release (up) of a column button, also of a disabled one.
class IGameButtonClickListener {
public:
    virtual ~IGameButtonClickListener() = default;
    virtual void onClickGameButton(rt::DisplayObject& button, bool down) = 0;
};

}  // namespace app
