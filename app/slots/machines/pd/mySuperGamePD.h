#pragma once
#include <memory>

#include "app/slots/frame/TwoSidedSuperGame.h"

namespace app {

class myAnimation;

// PD's super game: two crates on the two-sided frame, shown over the main screen. The mascot
// walks to the chosen crate and opens it: gold for a prize, dust for 0.
class mySuperGamePD : public TwoSidedSuperGame {
public:
    mySuperGamePD(rt::Clip* clip, IGameShell* shell);
    ~mySuperGamePD() override;

    void update() override;

    const myAnimation& mascot() const { return *m_pellidor; }

protected:
    void onReset() override;
    void onChoose(int side, bool byClick) override;
    void onHover(int side, bool over) override;
    void onRemove() override;

private:
    std::unique_ptr<myAnimation> m_pellidor;
};

}  // namespace app
