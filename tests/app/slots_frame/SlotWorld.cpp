/*
 * Sets up the world that the slot tests run in and gives them helpers to drive it and look at the
 * traffic. The constructor wires the sound recorder and the socket; SetUp then fills in the art
 * and starts the math server. The art is read from disk once and copied into each world, while the
 * recorders just store what they are told.
 */
#include "tests/app/slots_frame/SlotWorld.h"

namespace slottest {

std::filesystem::path artDir() {
    if (const char* src = std::getenv("TOLVANE_SOURCE_DIR")) return std::filesystem::path(src) / "assets/art";
    return TOLVANE_ART_DIR;
}

void RecordingObserver::parseSocketDataOut(const std::string& text) { out.push_back(text); }

void RecordingObserver::onSocketConnect() { ++connects; }

void RecordingObserver::parseSocketDataIn(const std::string& text) { in.push_back(text); }

// Tests may point state elsewhere, but it must not be null here.
const app::SlotState& RecordingObserver::getLastGameState() const { return *state; }

void RecordingColumn::onChangeText(uint32_t id, const std::optional<std::string>& label,
                                   const std::optional<std::string>& number, const std::optional<std::string>& raw) {
    reports.push_back({'t', id, label, number, raw});
}

void RecordingColumn::onChangeEnabled(uint32_t id, bool enabled) { reports.push_back({'e', id, {}, {}, {}, enabled}); }

void RecordingColumn::onChangeCheckbox(uint32_t id, bool on) { reports.push_back({'c', id, {}, {}, {}, on}); }

// Text reports carry no flag, so they give a bare "t"; the others get "+" or "-" from theirs.
std::vector<std::string> RecordingColumn::kinds(uint32_t id) const {
    std::vector<std::string> k;
    for (const auto& r : reports) {
        if (r.id != id) continue;
        if (r.kind == 't') k.push_back("t");
        else k.push_back(std::string(1, r.kind) + (r.flag ? "+" : "-"));
    }
    return k;
}

void RecordingColumn::clear() { reports.clear(); }

SlotWorld::SlotWorld() {
    auto r = std::make_unique<rt::SoundRecorder>(loop);
    // The plain pointer is taken before the move; the mixer owns the recorder from then on.
    sounds = r.get();
    mixer.setBackend(std::move(r));
    socket = std::make_unique<app::QuibloSocket>(loop, &observer);
}

namespace {

// The slot art as read from the files, once per program: reading it is most of a world's start.
struct ReadArt {
    // Members are initialised in this order, and it matters: library needs mixer's address, and
    // ok's initialiser fills errors.
    rt::SoundMixer mixer;
    rt::ClipLibrary library{&mixer};
    std::vector<std::string> errors;
    bool ok = app::SlotArt::load(library, artDir(), &errors);
};

const ReadArt& readArt() {
    static const ReadArt art;
    return art;
}

}  // namespace

bool copySlotArt(rt::ClipLibrary& library, rt::SoundMixer& mixer, std::string* error) {
    const ReadArt& art = readArt();
    if (!art.ok) {
        if (error) *error = art.errors.empty() ? "the slot art was refused" : art.errors.front();
        return false;
    }
    // Reached only on success, so a refusal leaves the caller's library as it was.
    library = rt::ClipLibrary(art.library, &mixer);
    return true;
}

void SlotWorld::SetUp() {
    app::LanguageManager::getInstance().init(std::string("en"));
    app::QuibloButtons::forgetFrameImageForTests();
    std::string artError;
    ASSERT_TRUE(copySlotArt(library, mixer, &artError)) << artError;
    std::string error;
    // Port 0 lets the system pick a free port, so test programs running side by side do not
    // collide.
    ASSERT_TRUE(math.listen("127.0.0.1", 0, &error)) << error;
}

app::SlotContext SlotWorld::context() { return app::SlotContext{loop, pulse, library, &mixer, &application, &random}; }

bool SlotWorld::pump(const std::function<bool()>& pred) { return testsupport::pumpUntil(loop, pred); }

void SlotWorld::frames(int n) {
    for (int i = 0; i < n; ++i) pulse.tick();
}

void SlotWorld::settleLines() {
    auto lines = [](const std::vector<std::string>& texts) {
        size_t n = 0;
        // Counts line ends and not entries, since one read may hold part of a line or several
        // lines.
        for (const auto& t : texts) n += static_cast<size_t>(std::count(t.begin(), t.end(), '\n'));
        return n;
    };
    auto fromClient = [&] {
        size_t n = 0;
        for (const auto& l : math.lines()) n += l.fromClient;
        return n;
    };
    // Requests come first, because their replies exist only after they arrive. With 9 lines in all
    // and 5 from the client, the second wait needs 4 line ends.
    ASSERT_TRUE(pump([&] { return fromClient() >= lines(observer.out); }));
    ASSERT_TRUE(pump([&] { return lines(observer.in) >= math.lines().size() - fromClient(); }));
}

std::vector<std::string> SlotWorld::received(uint64_t connection) const { return math.linesOf(connection, true); }

bool SlotWorld::receivedLine(uint64_t connection, const std::string& line) const {
    for (const auto& l : math.linesOf(connection, true))
        if (l == line) return true;
    return false;
}

// Compares the command word alone, whatever arguments followed it; receivedLine wants the whole
// line.
bool SlotWorld::receivedCommand(uint64_t connection, const std::string& command) const {
    for (const auto& c : math.commandsOf(connection))
        if (c == command) return true;
    return false;
}

}  // namespace slottest
