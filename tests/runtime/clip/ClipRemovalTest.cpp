#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/runtime/clip/ClipWorld.h"

namespace {

using cliptest::ClipWorld;

const char* kRemovalArt = R"({"symbols": [{"name": "Loop3", "frames": 3}]})";

// A clip that writes to the log when it goes.
struct Probe : rt::Clip {
    Probe(std::shared_ptr<const rt::ArtSymbol> symbol, std::string name, std::vector<std::string>& log)
        : rt::Clip(std::move(symbol), std::move(name)), log_(log) {}
    ~Probe() override { log_.push_back(name() + " gone"); }
    std::vector<std::string>& log_;
};

// Outlives the stage, which destroys the probes left on it.
struct Log {
    std::vector<std::string> log;
};

// root / row / a, b, c: three clips of three frames in a row.
struct Removal : Log, ClipWorld {
    Probe* row = nullptr;
    Probe* a = nullptr;
    Probe* b = nullptr;
    Probe* c = nullptr;

    Removal() {
        load(kRemovalArt);
        row = &stage.root().add(std::make_unique<Probe>(nullptr, "row", log));
        a = &row->add(std::make_unique<Probe>(library.symbol("Loop3"), "a", log));
        b = &row->add(std::make_unique<Probe>(library.symbol("Loop3"), "b", log));
        c = &row->add(std::make_unique<Probe>(library.symbol("Loop3"), "c", log));
    }

    Probe* byName(const std::string& n) {
        if (n == "row") return row;
        if (n == "a") return a;
        if (n == "b") return b;
        return c;
    }
    // Takes the node off its parent and drops what comes back.
    void takeOff(rt::ClipNode* n) {
        ASSERT_NE(n->parent(), nullptr);
        (void)n->parent()->removeChild(n);
    }
    bool gone(const std::string& n) const { return std::count(log.begin(), log.end(), n + " gone") == 1; }
    // Writes "<listener> heard" for the event on the node.
    void hear(rt::ClipNode& n, const std::string& listener, const char* type = "poke") {
        n.addEventListener(type, [this, listener](rt::Event&) { log.push_back(listener + " heard"); });
    }
};

struct EventCase {
    const char* name;
    const char* removed;                 // taken off by b's first listener
    std::vector<std::string> heard;      // listeners that heard the event, in order
    std::vector<std::string> goneAfter;  // destroyed once the dispatch has ended
};

class RemovalDuringAnEvent : public Removal, public ::testing::WithParamInterface<EventCase> {};

TEST_P(RemovalDuringAnEvent, KeepsWhatTheDispatchRunsInUntilItEnds) {
    const EventCase& t = GetParam();
    rt::ClipNode* removed = byName(t.removed);
    const bool inPath = removed == b || removed == row;
    b->addEventListener("poke", [&](rt::Event& e) {
        log.push_back("b first");
        takeOff(removed);
        // What the dispatch runs in is still there to read; anything else went at once.
        EXPECT_EQ(gone(t.removed), !inPath);
        EXPECT_EQ(e.target, b);
        EXPECT_EQ(b->name(), "b");
        if (inPath) {
            EXPECT_EQ(removed->parent(), nullptr);
        }
    });
    hear(*b, "b second");
    hear(*a, "a");
    hear(*c, "c");
    hear(*row, "row");
    hear(stage.root(), "root");
    EXPECT_EQ(rt::ClipNode::dispatchDepth(), 0);
    b->dispatchEventWith("poke", true);
    EXPECT_EQ(rt::ClipNode::dispatchDepth(), 0);

    std::vector<std::string> heard;
    for (const std::string& line : log) {
        if (line.ends_with(" heard")) heard.push_back(line.substr(0, line.size() - 6));
    }
    EXPECT_EQ(heard, t.heard);
    for (const std::string& n : t.goneAfter) EXPECT_TRUE(gone(n)) << n;
    for (const char* n : {"row", "a", "b", "c"}) {
        const bool expected = std::find(t.goneAfter.begin(), t.goneAfter.end(), n) != t.goneAfter.end();
        EXPECT_EQ(gone(n), expected) << n;
    }
    // The tree holds exactly what was not taken off.
    const std::vector<std::string> kept = [&] {
        std::vector<std::string> out;
        if (stage.root().childClip("row") == nullptr) return out;
        for (rt::ClipNode* k : row->children()) out.push_back(k->name());
        return out;
    }();
    std::vector<std::string> expectKept;
    if (removed != row) {
        for (const char* n : {"a", "b", "c"}) {
            if (std::string(n) != t.removed) expectKept.push_back(n);
        }
    }
    EXPECT_EQ(kept, expectKept);
}

INSTANTIATE_TEST_SUITE_P(Clips, RemovalDuringAnEvent,
                         ::testing::Values(
                             // Itself: its own later listener hears nothing more; the ancestors still do.
                             EventCase{"Self", "b", {"row", "root"}, {"b"}},
                             // A sibling is outside the dispatch: it goes at once, the event goes on as before.
                             EventCase{"Sibling", "c", {"b second", "row", "root"}, {"c"}},
                             EventCase{"EarlierSibling", "a", {"b second", "row", "root"}, {"a"}},
                             // The parent, and the target with it: only the root is left to hear it.
                             EventCase{"Parent", "row", {"root"}, {"row", "a", "b", "c"}}),
                         [](const ::testing::TestParamInfo<EventCase>& i) { return std::string(i.param.name); });

TEST_F(Removal, ANodeTakenOffAndKeptByTheCallerStaysWhole) {
    rt::ClipNodePtr held;
    b->addEventListener("poke", [&](rt::Event&) { held = row->removeChild(b); });
    hear(*b, "b second");
    b->dispatchEventWith("poke");
    // Held by someone: not released, so its other listener still ran, and it lives on.
    EXPECT_EQ(log, (std::vector<std::string>{"b second heard"}));
    ASSERT_EQ(held.get(), b);
    EXPECT_FALSE(b->released());
    EXPECT_EQ(b->parent(), nullptr);
    stage.root().addChild(held);
    EXPECT_EQ(b->parent(), &stage.root());
    held.reset();
    EXPECT_FALSE(gone("b"));
}

TEST_F(Removal, AChildAddedElsewhereMovesThere) {
    Probe& other = stage.root().add(std::make_unique<Probe>(nullptr, "other", log));
    rt::ClipNodePtr shared = row->removeChild(c);
    row->addChild(shared);
    other.addChild(row->removeChild(a));
    // Already a child of row: moved, not held twice.
    other.addChildAt(shared, 0);
    EXPECT_EQ(row->children(), (std::vector<rt::ClipNode*>{b}));
    EXPECT_EQ(other.children(), (std::vector<rt::ClipNode*>{c, a}));
    EXPECT_EQ(c->parent(), &other);
    shared.reset();
    EXPECT_TRUE(log.empty());
}

TEST_F(Removal, AHandlerThatDestroysTheOwnerOfItsTreeLeavesNoDispatchCounted) {
    auto owner = std::make_unique<Probe>(nullptr, "owner", log);
    rt::Clip& kid = owner->add(std::make_unique<Probe>(nullptr, "kid", log));
    kid.addEventListener("poke", [&](rt::Event&) { owner.reset(); });
    kid.dispatchEventWith("poke", true);
    EXPECT_TRUE(gone("owner"));
    EXPECT_TRUE(gone("kid"));
    EXPECT_EQ(rt::ClipNode::dispatchDepth(), 0);
    // Nothing is held back afterwards: a removal outside any dispatch frees at once.
    takeOff(c);
    EXPECT_TRUE(gone("c"));
}

struct FrameCase {
    const char* name;
    const char* remover;  // whose frame-2 script takes the node off
    const char* removed;
    std::vector<std::string> frames;  // the frame of a, b and c after one advance; 0: destroyed
};

class RemovalDuringTheAdvance : public Removal, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(RemovalDuringTheAdvance, EveryClipLeftAdvancesOnceAndNoneTwice) {
    const FrameCase& t = GetParam();
    Probe* remover = byName(t.remover);
    rt::ClipNode* removed = byName(t.removed);
    int scriptRuns = 0;
    remover->addFrameScript(2, [&] {
        ++scriptRuns;
        takeOff(removed);
        // The running clip is still whole when it took off itself or an ancestor.
        EXPECT_EQ(remover->currentFrame(), 2);
        log.push_back("script done");
    });
    std::vector<std::string> entered;
    for (Probe* p : {a, b, c}) {
        if (p != remover) p->addFrameScript(2, [&entered, p] { entered.push_back(p->name()); });
    }
    stage.advance();
    EXPECT_EQ(scriptRuns, 1);
    EXPECT_EQ(rt::ClipNode::dispatchDepth(), 0);
    // What the script ran in went only after the script was done.
    if (removed == remover || removed == row) {
        const auto done = std::find(log.begin(), log.end(), "script done");
        const auto went = std::find(log.begin(), log.end(), std::string(t.removed) + " gone");
        EXPECT_LT(done, went);
    }
    std::vector<std::string> got;
    for (const char* n : {"a", "b", "c"}) {
        if (gone(n)) got.push_back("0");
        else got.push_back(std::to_string(byName(n)->currentFrame()));
    }
    EXPECT_EQ(got, t.frames);
    // No clip entered frame 2 twice, and only those that stayed entered it after the removal.
    for (const std::string& n : entered) EXPECT_EQ(std::count(entered.begin(), entered.end(), n), 1) << n;
    stage.advance();
    EXPECT_EQ(scriptRuns, 1);
}

INSTANTIATE_TEST_SUITE_P(Clips, RemovalDuringTheAdvance,
                         ::testing::Values(
                             // A sibling not yet advanced goes without advancing; the others advance once.
                             FrameCase{"LaterSibling", "a", "b", {"2", "0", "2"}},
                             // One already advanced has its frame and goes.
                             FrameCase{"EarlierSibling", "c", "a", {"0", "2", "2"}},
                             FrameCase{"Self", "b", "b", {"2", "0", "2"}},
                             // The parent takes the siblings after the remover with it, unadvanced.
                             FrameCase{"Parent", "b", "row", {"0", "0", "0"}}),
                         [](const ::testing::TestParamInfo<FrameCase>& i) { return std::string(i.param.name); });

TEST_F(Removal, AScriptMayTakeOffAndPutBackASiblingWithoutItAdvancingTwice) {
    a->addFrameScript(2, [&] {
        rt::ClipNodePtr moved = row->removeChild(b);
        row->addChild(moved);  // on top now, behind c in the walk order it had before
    });
    int bEntries = 0;
    b->addFrameScript(2, [&] { ++bEntries; });
    stage.advance();
    EXPECT_EQ(b->currentFrame(), 2);
    EXPECT_EQ(bEntries, 1);
    EXPECT_FALSE(gone("b"));
    EXPECT_EQ(row->children(), (std::vector<rt::ClipNode*>{a, c, b}));
}

}  // namespace
