#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/clip/NamedChildren.h"
#include "runtime/core/Lifetime.h"

namespace rt {
class Clip;
}

namespace app {

class IGameShell;

// One reel: five symbol clips ("el1" to "el5") in a reel clip, three in the window, one above
// and one below it. A spin scrolls them down at a fixed speed for a fixed time; each clip that
// passes below the column jumps to the top and takes the next symbol of the server's strip, so
// the strip's last three symbols end in the window (the last on top). The column then bounces
// 4 px up and back and the reel reports its stop. Symbol s is frame s + 1 of a symbol clip.
//
// The family's parameters: speed (px a frame), time (s), the lamps at its sides, the gap
// between cells. Every machine's reels are this class.
class myRail {
public:
    static constexpr int m_elSize = 96;
    static constexpr int m_TotalCount = 8;
    static constexpr int m_snapTop = 4;

    myRail(rt::Clip* rail, double speed, double time, rt::Clip* blinkL, rt::Clip* blinkR, IGameShell* main,
           std::function<void()> onStop = {}, int offset = 16);

    void reset();
    // Clip number i (0 for "el1") shows symbol s, standing still.
    void setElementNum(uint32_t i, std::string_view s);
    void setRail(std::vector<std::string> strip);
    void start();
    void update();
    bool stopped() const { return m_stopped; }
    void animateElement(int s, const std::string& suffix = "");
    void stopAnimateElement(int s);
    void animateOneElement(int row, const std::string& allowed);
    void setMotionBlur(bool on) { m_motionBlur = on; }
    bool motionBlur() const { return m_motionBlur; }
    void remove();

    // ---- what tests and the machines' art checks read
    const std::vector<std::string>& elements() const { return m_elements; }
    int readFrom() const { return m_readFrom; }
    int totalRepeat() const { return m_totalRepeat; }
    double place(int p) const { return m_elPos[static_cast<size_t>(p)]; }
    double wrapLine() const { return m_elPos[3] + m_offset + m_elSize; }
    rt::Clip* element(int i) const { return m_el[static_cast<size_t>(i)]; }
    // The clip standing exactly on a rest place, or null.
    rt::Clip* clipAt(int place) const;
    // The symbol a clip shows standing still: its frame less one.
    static int symbolOf(const rt::Clip* c);

private:
    void moveElements();
    void endMovement();
    void onSnapBack();
    void stopReel();
    void lampStep();
    void lampReset();
    bool alive() const;
    // The clip at place 4, from the place of "el5" in the cyclic order.
    rt::Clip* clipAbove() const;
    static int symbolNumber(std::string_view s);

    rt::Weak<rt::Clip> m_rail;
    double m_speed;
    double m_time;
    rt::Clip* m_blinkL;
    rt::Clip* m_blinkR;
    // Their parts the lamps' blink asks for every frame.
    rt::NamedChildren m_partsL, m_partsR;
    IGameShell* m_main;
    std::function<void()> m_onStop;
    int m_offset;
    double m_snapSpeed = static_cast<double>(m_snapTop) / m_TotalCount * 2;
    std::array<double, 5> m_elPos{};
    std::array<rt::Clip*, 5> m_el{};
    rt::Clip* m_motion = nullptr;
    std::string m_digit;

    std::vector<std::string> m_elements;
    int m_readFrom = 0;
    int m_totalRepeat = 0;
    int m_repeat = 0;
    double m_dist = 0;
    double m_snapDist = 0;
    int m_snapCount = 0;
    double m_railTop = 0;
    bool m_stopped = true;
    bool m_motionBlur = false;
    bool m_blurThisSpin = false;
    int lastBlinkL_ALL = 1, lastBlinkR_ALL = 1, lastBlinkL_RIGHT = 1, lastBlinkR_RIGHT = 1;
};

}  // namespace app
