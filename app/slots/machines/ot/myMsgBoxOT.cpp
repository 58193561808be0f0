/*
 * Shows the message picture for the current scene. setScene() picks the first picture and clears
 * the counters; update() flips between two pictures, or moves WAIT on to PLAY, each time
 * STEP_FRAMES calls have passed.
 */
#include "app/slots/machines/ot/myMsgBoxOT.h"

#include "runtime/clip/Clip.h"

namespace app {

myMsgBoxOT::myMsgBoxOT(rt::Clip* root) {
    m_clip = root ? root->childClip("msgbox") : nullptr;
    if (m_clip) m_clipLife = m_clip->lifeToken();
    setScene(NONE);
}

void myMsgBoxOT::show(const char* label) {
    // The clip is held as a raw pointer, so its life token is checked before each use.
    if (m_clip && !m_clipLife.expired()) m_clip->gotoAndStop(label);
}

void myMsgBoxOT::setScene(uint32_t scene, uint32_t, uint32_t) {
    m_scene = scene;
    m_frames = 0;
    m_second = false;
    switch (scene) {
        case WAIT:
        case NONE: show("wait"); break;
        case PLAY: show("play"); break;
        case MOVE:
            show(m_moveSecond ? "move2" : "move");
            // This flag outlives the scene, unlike m_second, so the alternation carries over from
            // one spin to the next.
            m_moveSecond = !m_moveSecond;
            break;
        case WIN: show("win"); break;
        case TAKE_OR_RISK: show("take_or_risk"); break;
        case TAKE: show("take"); break;
        case DOUBLE_TO: show("double_to"); break;
        case DOUBLING: show("doubling"); break;
        default: break;
    }
}

void myMsgBoxOT::update() {
    if (m_scene == NONE || m_scene == MOVE || m_scene == WIN) return;
    if (++m_frames < STEP_FRAMES) return;
    m_frames = 0;
    m_second = !m_second;
    switch (m_scene) {
        // setScene() clears m_second again, so PLAY begins with its first picture.
        case WAIT: setScene(PLAY); break;
        case PLAY: show(m_second ? "play2" : "play"); break;
        case TAKE_OR_RISK: show(m_second ? "take_or_risk2" : "take_or_risk"); break;
        case TAKE: show(m_second ? "take2" : "take"); break;
        default: break;
    }
}

void myMsgBoxOT::remove() {
    m_clip = nullptr;
    m_clipLife.reset();
}

}  // namespace app
