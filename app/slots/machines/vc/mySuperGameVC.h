#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/frame/BonusPicks.h"
#include "app/slots/frame/ISlotScreen.h"
#include "app/slots/frame/TwoSidedSuperGame.h"
#include "runtime/core/Lifetime.h"

namespace rt {
class Clip;
}

namespace app {

class IGameShell;
class myCounter;
class myManVC;
class myText;

// VC's super game: a gate closed by five locks, opened one after the other. For each lock the
// player takes the left or the right pick or, when he owns it, the super key; each choice is a
// request of its own ("BNSO -1", "BNSO 1", "BNSO 0") whose reply is the lock's prize in total
// bets, or a loss that ends the game. The key always opens its lock and adds nothing. The
// prizes of the opened locks are counted into the win; with all five open the server pays the
// super prize in credits ("SBNS"), the gate opens and the game returns to the main screen.
//
// A delay of N frames is counted down on the next N steps and the action comes on the step
// after them.
//
// Not a TwoSidedSuperGame: that frame asks one prize ("SBNS") before a single two-sided pick,
// while this game asks a prize for each of five locks ("BNSL", "BNSO") with a third choice, the
// key, and the super prize only after the last lock.
class mySuperGameVC : public ISlotScreen, public SuperModes {
public:
    static constexpr int SUPER_PRIZE = 9;
    static constexpr int MOVE_SUPER_WIN = 10;
    static constexpr int USE_KEY = 11;
    static constexpr int LOCKS = 5;
    static constexpr int LEFT = 0;
    static constexpr int RIGHT = 1;
    static constexpr int KEY = 2;
    static constexpr const char* BNSO_ERROR = "error bns param";

    mySuperGameVC(rt::Clip* clip, IGameShell* shell);
    ~mySuperGameVC() override;

    void reset() override;
    void update() override;
    void onMath(const std::string& command, const std::string& text) override;
    void remove() override;

    int mode() const { return m_mode; }
    int step() const { return m_step; }
    int select() const { return m_select; }
    int64_t win() const { return m_win; }
    const std::vector<int64_t>& orders() const { return m_orders; }
    double keyPos() const { return m_keyPos; }
    bool hasKey() const;
    const myManVC* man() const { return m_man.get(); }

    // The request of a choice: LEFT, RIGHT or KEY.
    static std::string request(int choice);

private:
    rt::Clip* child(const std::string& name) const;
    rt::Clip* pick(int side) const;
    rt::Clip* lock(int i) const { return i >= 0 && i < LOCKS ? m_locks[static_cast<size_t>(i)] : nullptr; }
    rt::Clip* back(int i) const { return i >= 0 && i < LOCKS ? m_backs[static_cast<size_t>(i)] : nullptr; }
    myText* prize(int i) const { return i >= 0 && i < LOCKS ? m_prizes[static_cast<size_t>(i)].get() : nullptr; }
    bool alive() const;
    bool waited();
    void show(const char* name, const char* label, bool play = false);
    void offer();
    void choose(int choice, bool byClick);
    void waitUpdate();
    void openUpdate();
    void endOpenUpdate();
    void winUpdate();
    void moveWinUpdate();
    void superPrizeUpdate();
    void moveSuperWinUpdate();
    void keySpring();

    rt::Weak<rt::Clip> m_super;
    IGameShell* m_main;
    std::unique_ptr<myCounter> m_counter;
    std::unique_ptr<myManVC> m_man;
    std::vector<std::unique_ptr<myText>> m_prizes;
    std::unique_ptr<myText> m_superPrizeText;
    std::vector<rt::Clip*> m_locks;
    std::vector<rt::Clip*> m_backs;
    BonusPicks m_clicks;
    bool m_mathReady = false;
    bool m_keyAsked = false;
    int m_mode = -1;
    int m_delay = 0;
    int m_step = -1;
    int m_select = -1;
    int m_pickFrame = -1;
    int64_t m_win = 0;
    std::vector<int64_t> m_orders;
    // The key spring: its position, and the target, velocity, bob offset and bob direction that
    // last from game to game.
    double m_keyPos = 0;
    double a = 65;
    double b = 0;
    double t = 0;
    double s = 1;
};

}  // namespace app
