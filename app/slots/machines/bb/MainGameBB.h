#pragma once
#include <memory>
#include <string>

#include "app/slots/frame/MainGameFamily.h"

namespace app {

class myAnimation;

// Machine BB's main game on the family's design: a quicker presentation (30 frames after each
// result item, a 180-frame bonus announcement during which the mascot dances), the mascot
// `tamrik` and its `eye` with a helmet look while the fuse is set, and wins shown with trailing
// blanks below 1000.
class MainGameBB : public MainGameFamily {
public:
    static Values bbValues();

    MainGameBB(rt::Clip* clip, IGameShell* shell);
    ~MainGameBB() override;

    void update() override;
    void remove() override;

    const myAnimation* tamrik() const { return m_tamrik.get(); }
    const myAnimation* eye() const { return m_eye.get(); }
    // The text the score board is given for a win.
    static std::string winText(int64_t value);

protected:
    void resetMascot() override;
    void updateAnimation() override;
    void mascotLineWin() override;
    void mascotItemsShown() override;
    void spinStarted() override;
    void onFuse() override;
    void showWin(int64_t value) override;
    uint32_t finishPause() const override;

private:
    bool helmet() const;
    std::string look(const char* label) const;
    std::string eyeList() const;
    void checkFuse();
    void dance();
    void play(const std::string& list);

    std::unique_ptr<myAnimation> m_tamrik;
    std::unique_ptr<myAnimation> m_eye;
    uint32_t m_prevFuse = 0;
    int m_lastFrame = 0;
};

}  // namespace app
