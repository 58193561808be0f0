/*
 * Drives the mascot, the steam and the fuse sign of the main screen. updateAnimation() picks the
 * next idle move when the mascot's clip stands still and counts down to the next steam puff, while
 * the win and fuse hooks jump to labels directly.
 */
#include "app/slots/machines/ot/myMainGameOT.h"

#include <cmath>

#include "app/slots/frame/IGameShell.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

myMainGameOT::myMainGameOT(rt::Clip* clip, IGameShell* shell) : MainGameFamily(clip, shell, Values{}) {}

void myMainGameOT::resetMascot() {
    IGameShell* main = shell();
    if (!main) return;
    if (rt::Clip* man = clip("man")) man->gotoAndStop("play");
    if (rt::Clip* fire = clip("fire")) fire->gotoAndStop(main->getFuse() != 0 ? "show" : "hide");
    if (rt::Clip* steam = clip("steam")) steam->gotoAndStop("stop");
    const double r = main->context().random ? main->context().random->nextDouble() : 0.0;
    // nextDouble() stays below 1, so the pause is 60 to 239 calls; without a random source it is
    // 60.
    m_sleepSteam = 60 + static_cast<uint32_t>(std::floor(r * 180));
    if (rt::Clip* man = clip("man")) m_lastFrame = man->currentFrame();
}

void myMainGameOT::mascotLineWin() {
    rt::Clip* man = clip("man");
    // The label check keeps a further winning line from restarting the cheer.
    if (man && man->currentLabel() != "coolUp") man->gotoAndPlay("coolUp");
}

void myMainGameOT::mascotItemsShown() {
    rt::Clip* man = clip("man");
    if (man && man->currentLabel() == "coolUp") man->gotoAndPlay("coolDown");
}

void myMainGameOT::onFuse() {
    rt::Clip* fire = clip("fire");
    if (!fire || !shell()) return;
    if (shell()->getFuse() == 0) fire->gotoAndStop("hide");
    else if (fire->currentFrame() == 1) fire->gotoAndPlay("play");
}

void myMainGameOT::updateAnimation() {
    if (!shell()) return;
    rt::Random* random = shell()->context().random;
    auto draw = [&] { return random ? random->nextDouble() : 0.0; };
    if (rt::Clip* man = clip("man")) {
        // The same frame as on the last call means the clip has stopped. One draw in six asks for
        // "photo", but from "photo" both branches lead to "play", so it never follows itself.
        if (man->currentFrame() == m_lastFrame) {
            const int r = static_cast<int>(std::floor(draw() * 6));
            if (r == 5) man->gotoAndPlay(man->currentLabel() == "photo" ? "play" : "photo");
            else man->gotoAndPlay("play");
        }
        m_lastFrame = man->currentFrame();
    }
    rt::Clip* steam = clip("steam");
    if (steam && steam->currentLabel() == "stop") {
        if (m_sleepSteam > 0) {
            --m_sleepSteam;
        } else {
            steam->gotoAndPlay("play");
            m_sleepSteam = 60 + static_cast<uint32_t>(std::floor(draw() * 180));
        }
    }
}

}  // namespace app
