#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/slots/frame/MainGameFamily.h"

namespace app {

class myManVC;

// Machine VC's main game on the family's design. Every spin asks for the key level ("GETK");
// when exactly two locks (symbol 0) stand in the final window, the key meter `msgKey` shows
// the level before the spin goes on. A bonus item of type 1 leads to the bonus game, one of
// type 0 to the super game, and a type-0 item after the first bonus item chains the super game
// after the bonus game through the shell's second-bonus flag. The man grows drowsy and falls
// asleep without a player action.
class myMainGameVC : public MainGameFamily {
public:
    // Announcements and the key meter, in frames.
    static constexpr int SUPER_ANNOUNCEMENT = 214;
    static constexpr int BONUS_ANNOUNCEMENT = 240;
    static constexpr int CHAINED_ANNOUNCEMENT = 186;
    static constexpr int METER = 80;
    static constexpr int METER_FULL = 135;
    static constexpr uint32_t METER_PAUSE = 72;
    static constexpr uint32_t METER_PAUSE_KEY = 30;
    // What the presentation's countdown is for.
    static constexpr int NONE = 0;
    static constexpr int KEY_OR_SUPER = 1;
    static constexpr int BONUS_GAME = 2;

    myMainGameVC(rt::Clip* clip, IGameShell* shell);
    ~myMainGameVC() override;

    void startRails(const std::string& text) override;
    void onMath(const std::string& command, const std::string& text) override;
    void remove() override;

    int32_t locks() const { return m_locks; }
    const std::string& keyLevel() const { return m_keyLvl; }
    int32_t superKey() const { return m_superKey; }
    int32_t bonus() const { return m_bonus; }
    const myManVC* man() const { return m_man.get(); }

protected:
    void resetMascot() override;
    void updateAnimation() override;
    void mascotLineWin() override;
    void mascotItemsShown() override;
    void spinStarted() override;
    void wakeUp() override;
    bool itemsShown() override;
    bool presentationUpdate() override;

private:
    void clearPresentation();
    void keyMeter();
    void announce();
    void animate(int symbol);
    void stopAnimations();

    std::unique_ptr<myManVC> m_man;
    int32_t m_locks = 0;
    std::string m_keyLvl = "0";
    int32_t m_superKey = 0;
    int32_t m_bonus = NONE;
    bool m_meter = false;
    int m_wait = 0;
    uint32_t m_pause = 0;
    // The bonus item being announced.
    size_t m_item = 0;
};

}  // namespace app
