// Machine OT's main game: one frame with all five reels spinning, and the math server's lines
// read, cut and routed into the game.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/MathLine.h"
#include "app/slots/machines/ot/myMainGameOT.h"
#include "app/view/zantrova/SlotArt.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipLibrary.h"
#include "runtime/clip/ClipRenderer.h"
#include "runtime/clip/ClipStage.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/FramePulse.h"
#include "runtime/core/LineFramer.h"
#include "runtime/core/Random.h"
#include "runtime/sound/SoundMixer.h"

namespace {

// A shell that keeps the score board's numbers and drops everything else.
struct QuietShell : app::IGameShell {
    app::SlotContext ctx;
    int64_t credit = 100000, win = 0, bet = 1, lines = 9;
    explicit QuietShell(app::SlotContext c) : ctx(c) {}
    void send(const std::string&) override {}
    void setGame(int) override {}
    void setMsgBox(uint32_t, uint32_t, uint32_t) override {}
    void playSound(const std::string&, double) override {}
    void stopAllSounds() override {}
    app::QuibloButtons* buttons() const override { return nullptr; }
    bool autoPlay() const override { return false; }
    int64_t getWin() const override { return win; }
    void setWin(int64_t v) override { win = v; }
    void setWin(const std::string& v) override { win = app::MathLine::toWhole(v); }
    int64_t getCredit() const override { return credit; }
    void setCredit(int64_t v) override { credit = v; }
    int64_t getBet() const override { return bet; }
    void setBet(int64_t v) override { bet = v; }
    int64_t getLines() const override { return lines; }
    void setLines(int64_t v) override { lines = v; }
    int64_t getTotalBet() const override { return bet * lines; }
    void setInputWin(int64_t) override {}
    uint64_t getFuse() const override { return 0; }
    bool secondBonus() const override { return false; }
    void setSecondBonus(bool) override {}
    int64_t fastWin() const override { return 0; }
    int64_t fastPlay() const override { return 0; }
    bool needShowGame() const override { return false; }
    void error(const std::string&) override {}
    void dispatchEvent(const std::string&) override {}
    const app::SlotContext& context() const override { return ctx; }
};

struct MainGameWorld {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::FramePulse pulse{loop};
    rt::SoundMixer mixer;  // takes the sounds that the machines' sound frames name
    rt::ClipLibrary library{&mixer};
    rt::ClipStage stage{pulse};
    rt::Random random{3};
    std::unique_ptr<QuietShell> shell;
    rt::Clip* screen = nullptr;
    std::unique_ptr<app::myMainGameOT> game;
    bool ok = false;

    MainGameWorld() {
        std::vector<std::string> errors;
        ok = app::SlotArt::load(library, TOLVANE_ART_DIR, &errors);
        if (!ok) return;
        shell = std::make_unique<QuietShell>(app::SlotContext{loop, pulse, library, nullptr, nullptr, &random});
        screen = &stage.root().add(library.create("MainGameOT", "main_game"));
        game = std::make_unique<app::myMainGameOT>(screen, shell.get());
    }
};

// Whether the world was made; a benchmark without the slot art is skipped.
bool ready(benchmark::State& state, const MainGameWorld& w) {
    if (!w.ok) state.SkipWithError("no slot art");
    return w.ok;
}

// Strips of 40 symbols each, no win.
std::string rota() {
    std::string s;
    for (int r = 0; r < 5; ++r) {
        s += r ? " " : "";
        for (int i = 0; i < 40; ++i) s += (i ? ":" : "") + std::to_string((i + r) % 9);
    }
    return s;
}

// The main game with its five reels spinning, started again whenever they stop; blurred, each
// reel runs its strip of sixteen cells under its window instead of its five symbols.
struct SpinningWorld : MainGameWorld {
    const std::string strips = rota();

    explicit SpinningWorld(bool blurred = false) {
        if (!ok) return;
        game->setRailsMotionBlur(blurred);
        spin();
    }
    void spin() {
        game->startRails(strips);
        game->setMode(app::myMainGameOT::ROTATE);
    }
    // The reels' own frame and the clips' playheads, as the loop runs them; true when the
    // reels stopped and were started again.
    bool step() {
        stage.advance();
        game->update();
        if (!game->rail(0)->stopped()) return false;
        spin();
        return true;
    }
};

// state.range(0) 1: motion blur, each reel's strip running on its timeline.
void BM_OTFrameSpinningFiveReels(benchmark::State& state) {
    SpinningWorld w(state.range(0) != 0);
    if (!ready(state, w)) return;
    for (auto _ : state) benchmark::DoNotOptimize(w.step());
}
BENCHMARK(BM_OTFrameSpinningFiveReels)->Arg(0)->Arg(1);

// The same frames with the classic layer drawn and the pixels of each new texture made, as a
// backend would: reels' cells that show the same faces share their captions' pictures;
// state.range(0) 1: motion blur.
void BM_OTClassicPicturesSpinning(benchmark::State& state) {
    SpinningWorld w(state.range(0) != 0);
    if (!ready(state, w)) return;
    rt::ClipRenderer renderer(w.stage);
    rt::DrawList list;
    const uint64_t walks = w.stage.walks();
    for (auto _ : state) {
        (void)w.step();
        list.clear();
        renderer.drawInto(list);
        for (const rt::DrawCommand* q : list.quads()) {
            if (q->texture && !q->texture->pixelsMade()) benchmark::DoNotOptimize(q->texture->pixels());
        }
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["text_paints_per_frame"] = static_cast<double>(renderer.textPaints()) / frames;
    state.counters["shape_paints_per_frame"] = static_cast<double>(renderer.shapePaints()) / frames;
    state.counters["walks_per_frame"] = static_cast<double>(w.stage.walks() - walks) / frames;
}
BENCHMARK(BM_OTClassicPicturesSpinning)->Arg(0)->Arg(1);

// The classic layer's draw list of the same spinning screen, its textures kept from frame to
// frame (no pixels are painted: no backend looks at them); state.range(0) 1: motion blur;
// state.range(1) 1: the caches cold, as the window's painting between two frames leaves them.
void BM_OTClassicDrawListSpinning(benchmark::State& state) {
    SpinningWorld w(state.range(0) != 0);
    if (!ready(state, w)) return;
    rt::ClipRenderer renderer(w.stage);
    rt::DrawList list;
    size_t commands = 0;
    std::vector<unsigned char> other(state.range(1) != 0 ? 8u << 20 : 0);
    for (auto _ : state) {
        state.PauseTiming();
        (void)w.step();
        list.clear();
        for (size_t i = 0; i < other.size(); i += 64) other[i] = static_cast<unsigned char>(other[i] + 1);
        benchmark::ClobberMemory();
        state.ResumeTiming();
        renderer.drawInto(list);
        commands += list.commands().size();
    }
    state.counters["commands_per_frame"] = static_cast<double>(commands) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OTClassicDrawListSpinning)->Args({0, 0})->Args({1, 0})->Args({1, 1});

void BM_OTMathLinesReadSplitRouted(benchmark::State& state) {
    MainGameWorld w;
    if (!ready(state, w)) return;
    // Replies of a session's play, as the server sends them.
    const auto reads =
        bench::linesCutIntoReads({"GETF 0", "GALL 0 10000 0 1 9", "CKHC 1", "SMXB 0", "GETF 1",
                                  "HELP 1 25 250000 20 45", "PING 1f3a", "GALL 0 9991 40 1 9", "NBET 2", "CKHC 1"});
    rt::LineFramer framer("math");
    int64_t lines = 0;
    const size_t allocationsBefore = bench::allocationCount();
    for (auto _ : state) {
        for (const std::string& read : reads) {
            framer.feed(read);
            while (const auto line = framer.next()) {
                const app::MathLine m = app::MathLine::cut(*line);
                w.game->onMath(m.command, m.text);
                ++lines;
            }
        }
    }
    bench::reportPerLine(state, lines, allocationsBefore);
}
BENCHMARK(BM_OTMathLinesReadSplitRouted);

}  // namespace
