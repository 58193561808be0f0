/*
 * Turns art descriptions into a table of named symbols and makes clips from them. Text and files
 * go through parse to finish, which binds sounds to the cues and enters the symbols, a later one
 * replacing an earlier one of the same name. Files can also be queued; they are read one by one on
 * request, or all together when a lookup misses, the names are listed or something else is loaded.
 */
#include "runtime/clip/ClipLibrary.h"

#include <fstream>
#include <set>
#include <sstream>

#include "runtime/clip/ArtParser.h"
#include "runtime/core/Trace.h"
#include "runtime/sound/SoundMixer.h"

namespace rt {

ClipLibrary::ClipLibrary(SoundMixer* mixer) : mixer_(mixer) {}

// Symbols are shared with the other library, not parsed again, and files still waiting there wait
// here too.
ClipLibrary::ClipLibrary(const ClipLibrary& from, SoundMixer* mixer)
    : mixer_(mixer),
      images_(from.images_),
      symbols_(from.symbols_),
      deferred_(from.deferred_),
      deferredErrors_(from.deferredErrors_) {
    // Sounds are copied only between two different mixers; with a shared one they are there
    // already.
    if (mixer_ == nullptr || from.mixer_ == nullptr || mixer_ == from.mixer_) return;
    for (const std::string& name : from.mixer_->sounds().names())
        if (const Sound* s = from.mixer_->sounds().find(name)) mixer_->sounds().add(*s);
}

ClipLibrary::LoadResult ClipLibrary::finish(ArtParser::Result& r, std::string_view source) {
    LoadResult out;
    // A refused description adds neither symbols nor sounds.
    if (!r.ok) {
        out.errors = std::move(r.errors);
        for (const auto& e : out.errors) traceWarning("clip", e);
        traceWarning("clip", "art description " + std::string(source) + " refused");
        return out;
    }
    // Copies are made before the originals are moved into the mixer below. A cue is bound to a
    // sound of its own description first, and only then to one the mixer already holds under that
    // name.
    std::map<std::string, std::shared_ptr<const Sound>, std::less<>> declared;
    for (const Sound& s : r.sounds) declared[s.name] = std::make_shared<const Sound>(s);
    bindSounds(r.symbols, [&](std::string_view name) -> std::shared_ptr<const Sound> {
        if (auto it = declared.find(name); it != declared.end()) return it->second;
        const Sound* earlier = mixer_ != nullptr ? mixer_->sounds().find(name) : nullptr;
        return earlier != nullptr ? std::make_shared<const Sound>(*earlier) : nullptr;
    });
    if (mixer_ != nullptr) {
        for (auto& s : r.sounds) mixer_->sounds().add(std::move(s));
    }
    for (auto& s : r.symbols) {
        out.symbols.push_back(s->name);
        symbols_[s->name] = std::move(s);
    }
    out.ok = true;
    return out;
}

ClipLibrary::LoadResult ClipLibrary::loadText(std::string_view text, std::string_view source) {
    // Waiting files go first, so this text can use their symbols and replaces those of the same
    // name.
    loadDeferred();
    return parse(text, source);
}

ClipLibrary::LoadResult ClipLibrary::parse(std::string_view text, std::string_view source) {
    auto r = ArtParser::parseText(
        text, source, [this](std::string_view n) { return symbol(n); },
        [this](std::string_view n) { return mixer_ != nullptr && mixer_->sounds().has(n); },
        [this](std::string_view n) { return images_.getTexture(std::string(n)); });
    return finish(r, source);
}

ClipLibrary::LoadResult ClipLibrary::loadFile(const std::filesystem::path& file) {
    loadDeferred();
    return read(file);
}

void ClipLibrary::defer(std::filesystem::path file) { deferred_.push_back(std::move(file)); }

bool ClipLibrary::loadNextDeferred() {
    // Parsing looks up symbols through symbol(), which would otherwise start the next waiting file
    // in the middle of this one.
    if (deferred_.empty() || loadingDeferred_) return false;
    const std::filesystem::path file = std::move(deferred_.front());
    deferred_.pop_front();
    loadingDeferred_ = true;
    LoadResult r = read(file);
    loadingDeferred_ = false;
    // The result goes to no caller, so the errors are kept here. A failed file returns true as
    // well: one was taken off the queue, and more may follow.
    if (!r.ok) deferredErrors_.insert(deferredErrors_.end(), r.errors.begin(), r.errors.end());
    return true;
}

void ClipLibrary::loadDeferred() const {
    if (deferred_.empty() || loadingDeferred_) return;
    // Only the loading is deferred: to whoever holds the library it has them all.
    auto* self = const_cast<ClipLibrary*>(this);
    while (self->loadNextDeferred()) {
    }
}

ClipLibrary::LoadResult ClipLibrary::read(const std::filesystem::path& file) {
    const std::string source = file.filename().string();
    auto fail = [&](const std::string& why) {
        LoadResult r;
        r.errors.push_back(source + ": " + why);
        traceWarning("clip", r.errors.back());
        return r;
    };
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return fail("cannot be read (" + ec.message() + ")");
    if (size > kMaxFileBytes) return fail("larger than " + std::to_string(kMaxFileBytes) + " bytes");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be opened");
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) return fail("read failed");
    return parse(buf.str(), source);
}

// A cue that is bound already keeps its sound; one for which nothing is found stays unbound, and
// the clip then plays it by name.
void ClipLibrary::bindSounds(const std::vector<std::shared_ptr<ArtSymbol>>& symbols, const SoundFinder& find) {
    for (const auto& symbol : symbols) {
        if (!symbol) continue;
        for (auto& [frame, cue] : symbol->sounds)
            if (!cue.bound) cue.bound = find(cue.sound);
    }
}

std::map<std::string, std::shared_ptr<const Sound>, std::less<>> ClipLibrary::boundSounds(const ArtSymbol& root) {
    std::map<std::string, std::shared_ptr<const Sound>, std::less<>> out;
    std::set<const ArtSymbol*> seen;
    std::vector<const ArtSymbol*> todo{&root};
    while (!todo.empty()) {
        const ArtSymbol* s = todo.back();
        todo.pop_back();
        // Several parents may use one symbol; it is walked once.
        if (!seen.insert(s).second) continue;
        for (const auto& [frame, cue] : s->sounds)
            if (cue.bound) out.emplace(cue.sound, cue.bound);
        for (const ArtChild& c : s->children)
            if (c.symbol) todo.push_back(c.symbol.get());
    }
    return out;
}

// A name already loaded is answered at once and leaves the queue alone. A miss loads the whole
// queue, not just the files up to the one that has the name, and looks again.
std::shared_ptr<const ArtSymbol> ClipLibrary::symbol(std::string_view name) const {
    auto it = symbols_.find(name);
    if (it != symbols_.end()) return it->second;
    if (deferred_.empty() || loadingDeferred_) return nullptr;
    loadDeferred();
    it = symbols_.find(name);
    return it == symbols_.end() ? nullptr : it->second;
}

std::vector<std::string> ClipLibrary::names() const {
    loadDeferred();
    std::vector<std::string> out;
    for (const auto& [n, s] : symbols_) out.push_back(n);
    return out;
}

std::unique_ptr<Clip> ClipLibrary::create(std::string_view name, std::string instanceName) const {
    auto sym = symbol(name);
    if (!sym) {
        traceWarning("clip", "no symbol named '" + std::string(name) + "'");
        return nullptr;
    }
    auto clip = std::make_unique<Clip>(std::move(sym), std::move(instanceName), mixer_);
    // The constructor starts no sound; the actions of frame 1 begin only when the whole tree is
    // built.
    clip->enterFirstFrame();
    return clip;
}

}  // namespace rt
