#pragma once
#include <cstdint>
#include <string>

#include "app/slots/frame/TwoSidedSuperGame.h"

namespace app {

// BB's super game: two boards with the mascot between them pointing from one to the other. The
// "SBNS" reply fixes the prize (in total bets, 0 = lose) before the player picks a board; the
// board only decides where it shows. A prize is counted into the win right after the reveal,
// "GETW" follows the count, and the game always returns to the main screen. The buttons keep the
// bonus game's labels; the mascot wears its helmet while the shell's fuse is set and looks to the
// side chosen.
class SuperGameBB : public TwoSidedSuperGame {
public:
    static constexpr int WAIT = 0;
    static constexpr int OPEN = 1;
    static constexpr int WIN = 2;
    static constexpr int LOSE = 3;
    static constexpr int MOVE_WIN = 4;
    static constexpr int FINISH = 5;

    SuperGameBB(rt::Clip* clip, IGameShell* shell);

    void update() override;

    int select() const { return side(); }

protected:
    void onReset() override;
    void onChoose(int side, bool byClick) override;
    void showLeft(int64_t left) override;
    // The hover look of a board while the pick is open: lifted a little.
    void onHover(int side, bool over) override;

private:
    // The mascot's label for a base: "F" while the fuse is set, "_m" for the right side.
    std::string look(const char* base, int side) const;
    void mascot(const char* base, int side, bool play);
    int mascotFrame() const;
    void point();
    void reveal();

    int m_wait = 0;
    bool m_look = true;
    int m_mascotFrame = 0;
    double m_boardTop[2] = {0, 0};
};

}  // namespace app
