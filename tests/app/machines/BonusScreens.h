#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipRenderer.h"
#include "runtime/display/DrawListRasterizer.h"
#include "tests/app/slots_frame/BonusShellDouble.h"

namespace slottest {

// Where one machine's bonus and super screens differ for the tests that play them.
struct BonusArt {
    const char* bonus;  // the symbols of the screens
    const char* super;
    // The clip a click picks object n (from 1): "bonus/" + pick + n + pickEnd.
    const char* pick;
    const char* pickEnd;
    int digits;  // places of a prize display
    int bound;   // frames `until` runs at most
    // playBonus hands the picks to autoplay once the given ones are used, and autoplay plays a
    // game given none.
    bool autoplayAfterPicks = false;
};

// A machine's bonus and super screens on their own art beside a shell double, frame by frame;
// the win and the mode after each frame are kept.
template <class Bonus, class Super>
class BonusScreens : public WidgetWorld {
protected:
    explicit BonusScreens(const BonusArt& art) : m_art(art) {}

    std::unique_ptr<GameShellDouble> main;
    rt::Clip* bonusClip = nullptr;
    rt::Clip* superClip = nullptr;
    std::unique_ptr<Bonus> bonus;
    std::unique_ptr<Super> super;
    std::vector<int64_t> wins;  // the win after each frame
    std::vector<int> modes;     // the mode after each frame

    void SetUp() override {
        WidgetWorld::SetUp();
        main = std::make_unique<GameShellDouble>(context());
        main->panel = panel.get();
        bonusClip = &stage.root().add(library.create(m_art.bonus, "bonus"));
        superClip = &stage.root().add(library.create(m_art.super, "super"));
        bonus = std::make_unique<Bonus>(bonusClip, main.get());
        super = std::make_unique<Super>(superClip, main.get());
    }
    void TearDown() override {
        bonus->remove();
        super->remove();
    }
    // What the shell recorded and the frames kept, forgotten.
    void clear() {
        main->switched.clear();
        main->sent.clear();
        main->winAtSend.clear();
        main->log.clear();
        main->errors.clear();
        main->winTexts.clear();
        wins.clear();
        modes.clear();
    }

    template <class G>
    void frame(G& game) {
        pulse.tick();
        game.update();
        wins.push_back(main->win);
        modes.push_back(game.mode());
    }
    // Frames until the condition holds; false after the bound.
    template <class G>
    bool until(G& game, const std::function<bool()>& done) {
        for (int i = 0; i < m_art.bound; ++i) {
            if (done()) return true;
            frame(game);
        }
        return done();
    }
    // A button held for one frame of the game.
    template <class G>
    void press(G& game, uint32_t id) {
        panel->press(id);
        frame(game);
        panel->release(id);
    }
    std::string prizeShown(int i) const {
        return glyphs(bonusClip->childClip("prize" + std::to_string(i + 1)), m_art.digits);
    }
    // The bonus game played to its end, each pick by the given button (a click on the object
    // where the index is negative: -1 - index); `each` runs every frame.
    void playBonus(
        const std::string& reply, const std::vector<int>& picks = {}, const std::function<void()>& each = [] {}) {
        bonus->reset();
        ASSERT_EQ(main->sent.back(), "BONS");
        bonus->onMath("BONS", reply);
        size_t next = 0;
        if (m_art.autoplayAfterPicks) main->autoPlayOn = picks.empty();
        ASSERT_TRUE(until(*bonus, [&] {
            each();
            if (bonus->mode() == Bonus::WAIT && next < picks.size()) {
                const int p = picks[next++];
                if (p >= 0) press(*bonus, static_cast<uint32_t>(p));
                else EXPECT_TRUE(stage.tap(std::string("bonus/") + m_art.pick + std::to_string(-p) + m_art.pickEnd));
                if (m_art.autoplayAfterPicks && next == picks.size()) main->autoPlayOn = true;
            }
            return !main->switched.empty();
        }));
    }
    // Frames from the first frame of `from` to the first frame of `to`, counted in `modes`.
    int framesBetween(int from, int to) const {
        int a = -1;
        for (size_t i = 0; i < modes.size(); ++i) {
            if (a < 0 && modes[i] == from) a = static_cast<int>(i);
            if (a >= 0 && modes[i] == to) return static_cast<int>(i) - a;
        }
        return -1;
    }
    // The stage drawn as the client draws it, kept as a PNG under TOLVANE_SNAPSHOT_DIR when set.
    rt::Bitmap draw(int width, int height, const char* png) {
        rt::ClipRenderer renderer{stage};
        rt::DrawList list;
        renderer.drawInto(list);
        rt::Bitmap b = rt::DrawListRasterizer::rasterize(list, width, height, 0xFF000000);
        if (const char* dir = std::getenv("TOLVANE_SNAPSHOT_DIR")) b.savePng(std::string(dir) + "/" + png);
        return b;
    }

private:
    BonusArt m_art;
};

}  // namespace slottest
