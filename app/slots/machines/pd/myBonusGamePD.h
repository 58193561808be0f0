#pragma once
#include <memory>
#include <string>

#include "app/slots/frame/BonusGameFamily.h"

namespace app {

class myAnimation;

// PD's bonus game: five trolleys, each with a lever. The "BONS" reply gives every pick's value
// (in total bets, 0 = mud) before the first pick; the player only chooses which trolley shows it.
// The mascot pulls the chosen lever and the trolley opens on gold or mud. The fuse (the mascot's
// umbrella) forgives the first mud; an unforgiven one ends the picking. The won values are
// counted into the win in pick order; the super game follows when the wins and the fuse make 5.
class myBonusGamePD : public BonusGameFamily {
public:
    static constexpr int MAX_PRIZE = 5;
    // Where the mascot stands: the trolley's x less this.
    static constexpr double MASCOT_OFFSET = 48;

    myBonusGamePD(rt::Clip* clip, IGameShell* shell);
    ~myBonusGamePD() override;

    int position() const { return m_position; }
    const myAnimation& mascot() const { return *m_pellidor; }

protected:
    void onRemove() override;
    void showStartWin() override;
    void onReset() override;
    void onOffer() override;
    void idle() override;
    void hoverLook(int i, bool over) override;
    void onPick(int i, bool byClick) override;
    void stepOwn() override;
    void afterStep(int mode) override;
    void onValueBegin(int object) override;
    void onCounted(int64_t left) override;

private:
    void nextPick();

    std::unique_ptr<myAnimation> m_pellidor;
    int m_position = 2;
    bool m_mud = false;  // the lose presentation has shown the mud
};

}  // namespace app
