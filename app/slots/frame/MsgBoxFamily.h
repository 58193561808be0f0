#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/slots/frame/IMsgBox.h"
#include "app/slots/frame/myText.h"
#include "runtime/core/Lifetime.h"

namespace rt {
class Clip;
class ClipNode;
}  // namespace rt

namespace app {

// How one machine's strip differs from the others.
struct MsgBoxStyle {
    // Successive spins alternate "move" and "move2"; otherwise always "move".
    bool alternateMove = true;
    // DOUBLING shows the doubled amount as DOUBLE_TO does, without "?" and without blinking.
    bool doublingShowsAmount = false;
};

// The message strip under the reels, one scene at a time on the root's `msgbox` clip: the
// scene's frame, its numbers centred with their words, and the alternating looks. Steps come 16
// updates after a scene is entered and every 32 updates after that.
class MsgBoxFamily : public IMsgBox {
public:
    // Cells of the digit fields in our art, sized for the server's range (bets up to 25 per line
    // on nine lines, wins up to 250000, so doubled amounts up to 500000 with their "?").
    static constexpr uint32_t PLAY_CELLS = 3;
    static constexpr uint32_t LINE_CELLS = 3;
    static constexpr uint32_t WIN_CELLS = 6;
    static constexpr uint32_t DOUBLE_CELLS = 8;
    static constexpr int32_t ENTRY_SLEEP = 15;
    static constexpr int32_t STEP_SLEEP = 30;
    static constexpr double DOUBLE_GAP = 8;

    MsgBoxFamily(rt::Clip* root, MsgBoxStyle style);
    ~MsgBoxFamily() override;

    void setScene(uint32_t scene, uint32_t a = 0, uint32_t b = 0) override;
    void setData(const std::string& text) override;
    void update() override;
    void remove() override;

    int32_t scene() const { return m_state; }
    bool blink() const { return m_blink; }
    // The strip clip's current label; "" without the clip.
    std::string label() const;
    // A digit field by its child's name (textMsgPlay1 ... textMsgDoubleTo); null for another.
    const myText* field(const std::string& name) const;

protected:
    // One step of the current scene; false when it has armed the next step itself.
    virtual bool step();
    rt::Clip* strip() const;
    rt::ClipNode* piece(const char* name) const;
    void show(const char* label);
    // Places a field so that its drawn digits begin at `left`; returns its right edge.
    double placeField(myText& field, double left) const;
    double drawnWidth(const myText& field) const;
    double pieceWidth(const char* name) const;
    // Sets the `DOUBLE_TO` amount and its row.
    void layoutDouble(const std::string& amount);
    void hideFields();
    // PLAY's entry without its layout, and its step.
    void enterPlay();
    void stepPlay();
    void showMove();
    // WIN's entry without its layout: the line number and its win.
    void enterWin(uint32_t line, uint32_t win);

    MsgBoxStyle m_style;
    rt::Weak<rt::Clip> m_clip;
    int32_t m_state = -1;
    int32_t m_sleep = 0;
    bool m_blink = true;
    int32_t m_wait = 0;
    bool m_move = true;
    uint32_t m_width = 0;
    std::unique_ptr<myText> m_msgPlayTo1, m_msgPlayTo11, m_msgPlayTo2, m_msgPlayTo21, m_msgWin1, m_msgWin2,
        m_msgDoubleTo;

private:
    void layoutPlay();
    void layoutWin();
    void stepDouble();
};

}  // namespace app
