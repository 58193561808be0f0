/*
 * Tests how art descriptions enter a clip library and how clips and sounds come out of it. Text or
 * files are loaded at once or queued with defer, symbols are then made into clips, and moving
 * those clips to a frame makes the recorder behind the mixer note the sounds played. Load order
 * matters throughout: a description may use what came before it, may not redefine an earlier
 * symbol, and binds its frame sounds to the declarations known at that moment. Failures show up in
 * the load result, the list of deferred errors or the captured trace.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/runtime/clip/ClipWorld.h"
#include "tests/support/TraceCapture.h"

namespace {

using cliptest::ClipWorld;

// Gives each test its own directory for files written on the fly.
struct Library : ClipWorld {
    std::filesystem::path tmp;
    // The stream is a temporary, so it is flushed and closed at the end of its statement, and the
    // file is complete before its path is handed out.
    std::filesystem::path file(const std::string& name, const std::string& text) {
        std::ofstream(tmp / name) << text;
        return tmp / name;
    }
    Library() {
        // The process id separates test processes running at once, and the fixture's address
        // separates fixtures alive within one process.
        tmp = std::filesystem::temp_directory_path() /
              ("clip-library-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(tmp);
    }
    ~Library() override {
        std::error_code ec;
        // The overload taking an error code reports failure without throwing, since an exception
        // leaving a destructor would end the test program.
        std::filesystem::remove_all(tmp, ec);
    }
};

TEST_F(Library, TheSampleArtLoadsAndMakesItsScreen) {
    const auto r = library.loadFile(cliptest::dataDir() / "sample.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    EXPECT_EQ(r.symbols.size(), 7u);
    EXPECT_TRUE(library.has("DemoScreen"));
    ASSERT_NE(mixer.sounds().find("door_creak"), nullptr);
    EXPECT_DOUBLE_EQ(mixer.sounds().find("door_creak")->durationMs, 500);

    rt::Clip& screen = put("DemoScreen", "screen");
    EXPECT_EQ(screen.symbolName(), "DemoScreen");
    rt::Clip* door = screen.childClip("door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->currentLabel(), "closed");
    EXPECT_FALSE(door->isPlaying());
    EXPECT_DOUBLE_EQ(door->width(), 60);
    // The jump enters the open frame at once: the wider picture and the sound are checked before
    // any frame passes.
    door->gotoAndPlay("open");
    EXPECT_DOUBLE_EQ(door->width(), 70);
    EXPECT_EQ(sounds->playCount("door_creak"), 1u);
    frames(4);
    EXPECT_EQ(door->currentLabel(), "openStop");

    rt::ClipText* caption = screen.findText("panel.caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "WIN");
    EXPECT_EQ(caption->textColor(), 0xFFFFFFu);
    screen.findClip("panel")->gotoAndStop("line");
    EXPECT_DOUBLE_EQ(caption->x(), 20);
    // On the hide frame the caption is off the list, so the same path that found it before now
    // gives null.
    screen.findClip("panel")->gotoAndStop("hide");
    EXPECT_EQ(screen.findText("panel.caption"), nullptr);
    rt::Clip* num1 = screen.findClip("panel.num1");
    ASSERT_NE(num1, nullptr);
    num1->gotoAndStop(8);
    EXPECT_EQ(num1->currentFrame(), 8);
    EXPECT_DOUBLE_EQ(num1->width() / 2, 10);

    int clicks = 0;
    // One listener counts both routes: the tap that names the button by path and the pointer
    // pressed and released at a point on the stage.
    screen.childClip("spinButton")->addEventListener(rt::ClipNode::CLICK, [&](rt::Event&) { ++clicks; });
    EXPECT_TRUE(stage.tap("screen/spinButton"));
    stage.pointerDown(750, 520);
    stage.pointerUp(750, 520);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(screen.findText("spinButton.label")->text(), "SPIN");
}

TEST_F(Library, UnknownSymbolMakesNothingAndSaysSo) {
    // The capture is set up before the call, so that the message written during it is caught.
    testsupport::TraceCapture trace;
    EXPECT_EQ(library.create("Nothing"), nullptr);
    EXPECT_TRUE(trace.contains("Nothing"));
}

TEST_F(Library, FilesThatCannotBeReadAreReported) {
    testsupport::TraceCapture trace;
    auto r = library.loadFile(tmp / "absent.json");
    EXPECT_FALSE(r.ok);
    // The size is asserted before the first entry is read; with an empty list, reading it would be
    // undefined.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("absent.json"), std::string::npos);

    const auto huge = tmp / "huge.json";
    { std::ofstream(huge) << " "; }
    // Growing the file by resizing reaches one byte past the limit, the smallest size to be
    // refused, without writing that much content from here.
    std::filesystem::resize_file(huge, rt::ClipLibrary::kMaxFileBytes + 1);
    r = library.loadFile(huge);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.errors[0].find("larger than"), std::string::npos);
    EXPECT_TRUE(trace.contains("huge.json"));
}

TEST_F(Library, ARefusedDescriptionAddsNeitherSymbolsNorSounds) {
    testsupport::TraceCapture trace;
    // Broken puts a label on frame 3 of 2, which refuses the description as a whole. Fine and pop
    // are valid by themselves, so their absence afterwards shows that nothing is registered from a
    // description that fails.
    const auto r = library.loadText(R"({"sounds": [{"name": "pop"}],
        "symbols": [{"name": "Fine", "frames": 1}, {"name": "Broken", "frames": 2, "labels": {"x": 3}}]})",
                                    "mixed.json");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(library.has("Fine"));
    EXPECT_FALSE(mixer.sounds().has("pop"));
    EXPECT_TRUE(trace.contains("mixed.json"));
}

TEST_F(Library, LaterDescriptionsUseEarlierSymbolsAndSoundsButCannotRedefineThem) {
    ASSERT_TRUE(library.loadText(R"({"sounds": [{"name": "pop"}], "symbols": [{"name": "Base", "frames": 2}]})").ok);
    // This text declares neither pop nor Base; both must come from the load before it.
    const auto r = library.loadText(
        R"({"symbols": [{"name": "User", "frames": 2, "sounds": {"2": "pop"},
                          "children": [{"name": "b", "symbol": "Base"}]}]})");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    auto u = library.create("User");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->childClip("b")->symbolName(), "Base");

    const auto again = library.loadText(R"({"symbols": [{"name": "Base", "frames": 5}]})", "again.json");
    EXPECT_FALSE(again.ok);
    EXPECT_NE(again.errors[0].find("already loaded"), std::string::npos);
    // The refused text gave Base 5 frames, so a count of 2 shows that the first definition stands.
    EXPECT_EQ(library.symbol("Base")->frames, 2);
}

// Two machines' descriptions declare a sound of one name, each with its own file: the frames of
// each play their own file, and a later description that only names it plays the latest.
TEST_F(Library, AFrameSoundIsTheOneItsNameStoodForWhenItsDescriptionLoaded) {
    // The four loads must keep this order. AUser is loaded while hit stands for a/hit.wav and
    // BUser after the name has moved on to b/hit.wav, though neither declares the sound itself.
    load(R"({"sounds": [{"name": "hit", "file": "a/hit.wav"}],
             "symbols": [{"name": "A", "frames": 2, "sounds": {"2": "hit"}}]})");
    load(R"({"symbols": [{"name": "AUser", "frames": 2, "sounds": {"2": "hit"}}]})");
    load(R"({"sounds": [{"name": "hit", "file": "b/hit.wav"}],
             "symbols": [{"name": "B", "frames": 2, "sounds": {"2": "hit"}}]})");
    load(R"({"symbols": [{"name": "BUser", "frames": 2, "sounds": {"2": "hit"}},
                         {"name": "Both", "frames": 1, "children": [{"name": "b", "symbol": "B"}]}]})");
    const struct {
        const char* symbol;
        const char* file;
    } cases[] = {{"A", "a/hit.wav"}, {"AUser", "a/hit.wav"}, {"B", "b/hit.wav"}, {"BUser", "b/hit.wav"}};
    for (const auto& c : cases) {
        rt::Clip& clip = put(c.symbol);
        // Entering frame 2 plays its sound. The recorder gathers the plays of earlier cases too,
        // which is why the last entry is the one examined.
        clip.gotoAndStop(2);
        const auto plays = sounds->entries(rt::SoundRecorder::Kind::Play);
        ASSERT_FALSE(plays.empty()) << c.symbol;
        EXPECT_EQ(plays.back().name, "hit") << c.symbol;
        EXPECT_EQ(plays.back().file, c.file) << c.symbol;
    }
    // By name, the registry holds the latest declaration.
    EXPECT_EQ(mixer.sounds().find("hit")->file, "b/hit.wav");
    // What a tree's frames play, by name, for a copy of its art to play the same.
    const auto bound = rt::ClipLibrary::boundSounds(*library.symbol("Both"));
    // Both has no frame sounds of its own; the entry comes from the symbol of its child, so the
    // search goes down through children.
    ASSERT_EQ(bound.count("hit"), 1u);
    EXPECT_EQ(bound.at("hit")->file, "b/hit.wav");
    EXPECT_EQ(rt::ClipLibrary::boundSounds(*library.symbol("AUser")).at("hit")->file, "a/hit.wav");
}

// The base declares a symbol and a sound; the user takes both.
constexpr const char* kBase = R"({"sounds": [{"name": "pop"}], "symbols": [{"name": "Base", "frames": 2}]})";
// Depends on the base for a symbol and for a sound, so it can load only after the base has.
constexpr const char* kUser = R"({"symbols": [{"name": "User", "frames": 2, "sounds": {"2": "pop"},
                                   "children": [{"name": "b", "symbol": "Base"}]}]})";

TEST_F(Library, DeferredDescriptionsLoadInTheirOrderOneAtATime) {
    library.defer(file("base.json", kBase));
    library.defer(file("user.json", kUser));
    EXPECT_EQ(library.deferredCount(), 2u);
    // The mixer is asked here and not the library, because a question to the library would load
    // the queue and spoil the check. Reading the count does not trigger a load.
    EXPECT_FALSE(mixer.sounds().has("pop"));
    ASSERT_TRUE(library.loadNextDeferred());
    EXPECT_EQ(library.deferredCount(), 1u);
    EXPECT_TRUE(mixer.sounds().has("pop"));
    ASSERT_TRUE(library.loadNextDeferred());
    // With the queue empty there is nothing to load, and the call answers false.
    EXPECT_FALSE(library.loadNextDeferred());
    EXPECT_TRUE(library.deferredErrors().empty());
    auto user = library.create("User");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->childClip("b")->symbolName(), "Base");
}

// Whoever asks the library finds what was deferred, whatever way it asks.
TEST_F(Library, AnyQuestionOrLaterLoadLoadsTheDeferredFirst) {
    const struct {
        const char* what;
        std::function<bool(rt::ClipLibrary&)> ask;
    } cases[] = {
        {"a symbol", [](rt::ClipLibrary& l) { return l.symbol("User") != nullptr; }},
        {"whether it has one", [](rt::ClipLibrary& l) { return l.has("User"); }},
        {"a new clip", [](rt::ClipLibrary& l) { return l.create("User") != nullptr; }},
        {"the names",
         [](rt::ClipLibrary& l) {
             return l.names() == std::vector<std::string>{"Base", "User"};
         }},
        // A symbol that no description has still loads them all before the answer.
        {"an unknown symbol", [](rt::ClipLibrary& l) { return !l.has("Nothing") && l.symbol("User") != nullptr; }},
        // A later load comes after them and may use what they declare.
        {"a later load",
         [](rt::ClipLibrary& l) {
             // Later uses pop and User, so it can succeed only if both queued files went in before
             // this text was read.
             return l
                 .loadText(R"({"symbols": [{"name": "Later", "frames": 1, "sounds": {"1": "pop"},
                                   "children": [{"name": "u", "symbol": "User"}]}]})")
                 .ok;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new library, since the first question empties the queue. The mixer is
        // declared first because the library holds a pointer to it, and so it is destroyed last.
        rt::SoundMixer own;
        rt::ClipLibrary l{&own};
        l.defer(file("base.json", kBase));
        l.defer(file("user.json", kUser));
        EXPECT_TRUE(c.ask(l));
        EXPECT_EQ(l.deferredCount(), 0u);
        EXPECT_TRUE(l.deferredErrors().empty());
    }
}

TEST_F(Library, ADeferredDescriptionUsesOnlyThoseBeforeItAndAFaultyOneStopsNoOther) {
    testsupport::TraceCapture trace;
    // The user comes before the base it needs: refused, not rescued by loading the base early.
    library.defer(file("user.json", kUser));
    // A label on frame 3 of a symbol with 2 frames makes this description invalid, while its file
    // can be read.
    library.defer(file("broken.json", R"({"symbols": [{"name": "Broken", "frames": 2, "labels": {"x": 3}}]})"));
    library.defer(tmp / "absent.json");
    library.defer(file("base.json", kBase));
    library.loadDeferred();
    EXPECT_EQ(library.deferredCount(), 0u);
    // Base does get loaded, two files further on, yet User is not tried again.
    EXPECT_EQ(library.symbol("User"), nullptr);
    EXPECT_EQ(library.symbol("Broken"), nullptr);
    EXPECT_NE(library.symbol("Base"), nullptr);
    const auto& errors = library.deferredErrors();
    // Errors from several files share one list, so the search looks for a word in any entry and
    // does not rely on positions.
    const auto names = [&](const std::string& what) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(what) != e.npos; });
    };
    EXPECT_TRUE(names("Base")) << "the user's unknown symbol";
    EXPECT_TRUE(names("absent.json"));
    EXPECT_TRUE(trace.contains("broken.json"));
}

// A copy made for another mixer: its clips play there, it knows the original's sounds for its
// own later loads, and neither library sees what the other loads after the copy.
TEST_F(Library, ACopyForAnotherMixerPlaysThereAndLoadsApart) {
    load(R"({"sounds": [{"name": "pop", "file": "pop.wav"}],
             "symbols": [{"name": "Base", "frames": 2, "sounds": {"2": "pop"}}]})");
    rt::SoundMixer otherMixer;
    auto recorder = std::make_unique<rt::SoundRecorder>(loop);
    // The raw pointer is taken before ownership passes to the other mixer, so that its plays can
    // be counted afterwards.
    rt::SoundRecorder* otherSounds = recorder.get();
    otherMixer.setBackend(std::move(recorder));
    rt::ClipLibrary copy(library, &otherMixer);
    // Making the copy is enough to register the original's sounds with the new mixer; nothing has
    // been loaded through the copy yet.
    ASSERT_NE(otherMixer.sounds().find("pop"), nullptr);
    EXPECT_EQ(otherMixer.sounds().find("pop")->file, "pop.wav");

    auto base = copy.create("Base");
    ASSERT_NE(base, nullptr);
    base->gotoAndStop(2);
    // The symbol is shared with the original, so the mixer that plays must come from the library
    // that made the clip. Counting on both sides rules out a sound played twice or in the wrong
    // place.
    EXPECT_EQ(otherSounds->playCount("pop"), 1u);
    EXPECT_EQ(sounds->playCount("pop"), 0u);

    // The copy's load may use the sound it was given; the original never hears of it.
    ASSERT_TRUE(copy.loadText(R"({"sounds": [{"name": "ding"}], "symbols": [{"name": "User", "frames": 2,
        "sounds": {"2": "pop"}, "children": [{"name": "b", "symbol": "Base"}]}]})")
                    .ok);
    EXPECT_FALSE(library.has("User"));
    EXPECT_FALSE(mixer.sounds().has("ding"));
    // The reverse direction: a load into the original after copying must not appear in the copy.
    load(R"({"symbols": [{"name": "Own", "frames": 1}]})");
    EXPECT_FALSE(copy.has("Own"));
    // The symbols loaded before the copy are the same objects in both.
    EXPECT_EQ(copy.symbol("Base"), library.symbol("Base"));
}

TEST_F(Library, EachClipIsItsOwnInstance) {
    ASSERT_TRUE(library.loadText(R"({"symbols": [{"name": "L", "frames": 5}]})").ok);
    auto a = library.create("L", "a");
    auto b = library.create("L", "b");
    // The playhead belongs to the clip and not to the shared symbol, so moving a to frame 4 leaves
    // b on 1.
    a->gotoAndStop(4);
    EXPECT_EQ(b->currentFrame(), 1);
    EXPECT_EQ(a->name(), "a");
}

}  // namespace
