#pragma once
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/clip/ArtParser.h"
#include "runtime/clip/ArtSymbol.h"
#include "runtime/clip/Clip.h"
#include "runtime/display/AtlasStore.h"

namespace rt {

class SoundMixer;

// Symbols from art descriptions, and clips made of them by name. Each load is checked as a
// whole: a description with any fault adds nothing and reports every fault found (also as
// trace lines). A later description may use the symbols and sounds of earlier ones; the sounds
// it declares go into the mixer's registry, and its images name regions of the library's atlases.
// A sound frame plays the sound its name stood for when its description was loaded (its own
// declaration, else the latest one before it): a later description that declares the same name
// again changes what its own frames play, not what earlier ones do.
class ClipLibrary {
public:
    static constexpr size_t kMaxFileBytes = 32u * 1024u * 1024u;

    struct LoadResult {
        bool ok = false;
        std::vector<std::string> errors;
        std::vector<std::string> symbols;  // names added
    };

    explicit ClipLibrary(SoundMixer* mixer = nullptr);
    // A copy of from whose clips play on mixer, from's sounds added to mixer's registry so that
    // later loads find them as they would in from. Loaded symbols never change and are shared;
    // what either library loads later stays its own.
    ClipLibrary(const ClipLibrary& from, SoundMixer* mixer);

    // Any deferred descriptions are loaded first, so the order of loads stays as given.
    LoadResult loadFile(const std::filesystem::path& file);
    LoadResult loadText(std::string_view text, std::string_view source = "art");

    // A description to load later, after those deferred before it: when loadNextDeferred comes
    // to it, before any later load, or as soon as a symbol is asked for that is not loaded yet
    // (then every deferred description is loaded). Start-up defers what it does not need at once.
    void defer(std::filesystem::path file);
    // Loads the first deferred description; false when none was left. A refused one adds
    // nothing and its faults are kept in deferredErrors.
    bool loadNextDeferred();
    // Loads every deferred description now.
    void loadDeferred() const;
    size_t deferredCount() const { return deferred_.size(); }
    const std::vector<std::string>& deferredErrors() const { return deferredErrors_; }

    // A name not loaded yet loads the deferred descriptions before the answer.
    bool has(std::string_view symbol) const { return this->symbol(symbol) != nullptr; }
    std::shared_ptr<const ArtSymbol> symbol(std::string_view name) const;
    std::vector<std::string> names() const;

    // A new clip of the symbol, on its first frame with that frame's sound started; null (and a
    // trace line) for an unknown symbol.
    std::unique_ptr<Clip> create(std::string_view symbol, std::string instanceName = "") const;

    SoundMixer* soundMixer() const { return mixer_; }

    // The sound each frame of these symbols names, where find knows it (frames already bound
    // are left alone).
    using SoundFinder = std::function<std::shared_ptr<const Sound>(std::string_view name)>;
    static void bindSounds(const std::vector<std::shared_ptr<ArtSymbol>>& symbols, const SoundFinder& find);
    // The sounds that the frames of a symbol and of every symbol under it are bound to, by name.
    static std::map<std::string, std::shared_ptr<const Sound>, std::less<>> boundSounds(const ArtSymbol& root);
    // The atlases whose regions the descriptions' images name; add them before loading those.
    AtlasStore& images() { return images_; }
    const AtlasStore& images() const { return images_; }

private:
    LoadResult finish(ArtParser::Result& parsed, std::string_view source);
    LoadResult read(const std::filesystem::path& file);
    LoadResult parse(std::string_view text, std::string_view source);

    SoundMixer* mixer_;
    AtlasStore images_;
    std::map<std::string, std::shared_ptr<const ArtSymbol>, std::less<>> symbols_;
    std::deque<std::filesystem::path> deferred_;
    std::vector<std::string> deferredErrors_;
    // While a deferred description loads, what it asks of earlier ones loads nothing more.
    bool loadingDeferred_ = false;
};

}  // namespace rt
