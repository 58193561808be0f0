#pragma once

namespace app {

// A game that an embedding host installs into a shell (its GAME screen).
class IExtraGame {
public:
    virtual ~IExtraGame() = default;
    virtual void reset() = 0;
    virtual void update() = 0;
    virtual void init() = 0;
    virtual bool needShow() const = 0;
    virtual void setVisible(bool visible) = 0;
};

}  // namespace app
