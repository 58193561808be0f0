#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/slots/frame/IMsgBox.h"

namespace rt {
class Clip;
}

namespace app {

// PLACEHOLDER for OT's message strip, until it is built: it sends the root's `msgbox` clip to the
// frame of each scene and alternates the two frames of the blinking scenes every STEP_FRAMES
// frames; WAIT turns into PLAY at its first step. It shows no numbers.
class myMsgBoxOT : public IMsgBox {
public:
    static constexpr uint32_t STEP_FRAMES = 30;

    explicit myMsgBoxOT(rt::Clip* root);

    void setScene(uint32_t scene, uint32_t a = 0, uint32_t b = 0) override;
    void setData(const std::string& text) override { m_data = text; }
    void update() override;
    void remove() override;

    uint32_t scene() const { return m_scene; }
    const std::string& data() const { return m_data; }

private:
    void show(const char* label);

    rt::Clip* m_clip = nullptr;
    std::weak_ptr<bool> m_clipLife;
    uint32_t m_scene = NONE;
    uint32_t m_frames = 0;
    bool m_second = false;
    bool m_moveSecond = false;
    std::string m_data;
};

}  // namespace app
