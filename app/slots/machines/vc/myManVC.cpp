/*
 * Drives the man's idle animations from a step counter and random draws. step() takes an unchanged
 * frame number as the end of an animation and starts the next one, chosen by how long the player
 * has been idle. The clip is held weakly, and the methods do nothing to it once it is gone.
 */
#include "app/slots/machines/vc/myManVC.h"

#include <cmath>

#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

myManVC::myManVC(rt::Clip* clip, rt::Random* random) : m_man(clip), m_random(random) {}

rt::Clip* myManVC::clip() const { return m_man.get(); }

// Without a random source each draw is 0, which picks "Smoke".
double myManVC::draw() const { return m_random ? m_random->nextDouble() : 0.0; }

std::string myManVC::label() const {
    rt::Clip* man = clip();
    return man ? man->currentLabel() : "";
}

void myManVC::reset() {
    m_noAction = 0;
    m_lastFrame = 0;
    if (rt::Clip* man = clip()) man->gotoAndStop("Smoke");
}

void myManVC::step() {
    rt::Clip* man = clip();
    if (!man) return;
    if (man->currentFrame() == m_lastFrame) {
        const std::string now = man->currentLabel();
        uint32_t r = 0;
        const char* next = "Smoke";
        if (m_noAction < DROWSY) {
            // Draws 0 to 5, where 0, 1 and 2 mean "Smoke". A 3 plays "Lead", but a 3 right after a
            // 3 plays "Blink".
            r = static_cast<uint32_t>(std::floor(draw() * 6));
            if (r == 3) next = m_prevAction == 3 ? "Blink" : "Lead";
            else if (r == 4) next = m_prevAction == 4 ? "Smoke" : "Drink";
            else if (r == 5) next = m_prevAction == 5 ? "Smoke" : "Jam";
        } else if (m_noAction < ASLEEP) {
            r = static_cast<uint32_t>(std::floor(draw() * 5));
            if (r == 3) next = m_prevAction == 3 ? "Lead" : "Blink";
            else if (r == 4) next = m_prevAction == 4 ? "Smoke" : "Drink";
        } else {
            // "Asleep" plays once as the way into "Sleep", which then repeats.
            next = now != "Asleep" && now != "Sleep" ? "Asleep" : "Sleep";
        }
        man->gotoAndPlay(next);
        m_prevAction = r;
    }
    m_lastFrame = man->currentFrame();
    ++m_noAction;
}

void myManVC::wakeUp() {
    m_noAction = 0;
    rt::Clip* man = clip();
    if (man && man->currentLabel() == "Sleep") {
        man->gotoAndPlay("Awake");
        // Stops the next step from comparing with a frame of the old animation.
        m_lastFrame = man->currentFrame();
    }
}

void myManVC::play(const std::string& label) {
    if (rt::Clip* man = clip()) man->gotoAndPlay(label);
}

void myManVC::remove() { m_man.reset(); }

}  // namespace app
