#pragma once
#include <cstdint>
#include <vector>

#include "app/slots/frame/MsgBoxFamily.h"

namespace app {

// PD's message strip: two more scenes (BARREL, CHEST), the winning symbols as icons `el1` to
// `el5` on a line win, every message laid out as one row, a three-look TAKE every 12 updates and
// a DOUBLE_TO that alternates at every step.
class myMsgBoxPD : public MsgBoxFamily {
public:
    static constexpr uint32_t BARREL = 9;
    static constexpr uint32_t CHEST = 10;
    static constexpr int32_t TAKE_SLEEP = 10;
    static constexpr uint32_t ICONS = 5;

    explicit myMsgBoxPD(rt::Clip* root);

    void setScene(uint32_t scene, uint32_t a = 0, uint32_t b = 0) override { setScene(scene, a, b, 0, 0); }
    // WIN: the winning symbol and how many of the line's cells hold it.
    void setScene(uint32_t scene, uint32_t a, uint32_t b, uint32_t symbol, uint32_t count);
    void remove() override;

    // Icon i (0 to 4); null without it.
    rt::Clip* icon(uint32_t i) const;

protected:
    bool step() override;

private:
    void layoutPlayRow();
    void layoutWinRow(uint32_t count);
    void layoutDoubleRow();

    std::vector<rt::Clip*> m_icons;
    int32_t m_take = 3;
};

}  // namespace app
