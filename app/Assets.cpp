/*
 * Loads the lobby's art, fonts and sounds from an installation directory and hands them out by
 * name. The static setters fill a process-wide configuration that the constructor copies once, so
 * they have to run before the first instance is made. The constructor settles the directories and
 * the mixer first, because the loaders that follow use them. After that, single textures are
 * looked up through getTexture, which remembers what it found, and bitmap fonts go through
 * bitmapFont, which registers each one on first request. A missing atlas, outline font or sound is
 * traced rather than thrown, and shows later as a null texture, an unregistered font name or
 * silence.
 */
#include "app/Assets.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "app/LocalDataManager.h"
#include "runtime/core/RegularFile.h"
#include "runtime/core/Trace.h"
#include "runtime/device/Settings.h"
#include "runtime/display/BitmapFont.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/display/TextField.h"
#include "runtime/display/TextureAtlas.h"
#include "runtime/render/OutlineFont.h"
#include "runtime/render/OutlineFontRegistry.h"
#include "runtime/render/ResourceDefaults.h"
#include "runtime/sound/SoundMixer.h"

namespace app {

namespace {
// The channel given to each trace call here, so these messages can be told apart from those of
// other modules.
constexpr const char* kChannel = "assets";

// Holds what the static setters were given until the constructor copies it. The default
// directories are worked out when the one object is made, at the first config() call.
struct Config {
    std::filesystem::path install = rt::ResourceDefaults::resourceDir();
    std::filesystem::path outlineFonts = rt::ResourceDefaults::outlineFontDir();
    // Not owned. Null means that the constructor looks for a mixer itself.
    rt::SoundMixer* mixer = nullptr;
};

// A function-local static is built on first use, so a setter may run during another file's static
// initialisation without depending on the order of the two.
Config& config() {
    static Config c;
    return c;
}

// The embedded outline fonts: their font names and the outline files that stand in for them.
struct SegoeUIRegular {
    // The name texts ask for, and the key given to the font registry; the file below only supplies
    // the shapes.
    static constexpr const char* fontName = "Segoe UI";
    static constexpr const char* file = "DejaVuSans.ttf";
};
// This one file serves two registrations: the bold style of the regular name, and the bold name
// itself.
struct SegoeUIBold {
    static constexpr const char* fontName = "Segoe UI Bold";
    static constexpr const char* file = "DejaVuSans-Bold.ttf";
};

// The whole file, or nothing when it cannot be read (the stream closes in every case).
std::string readFile(const std::filesystem::path& path) {
    // size_t{64} << 20 is 67108864 bytes, or 64 MiB.
    rt::FileReadResult file = rt::readRegularFile(path, size_t{64} << 20);
    // An unreadable file and an empty one look the same to callers, so they test for an empty
    // string and need no separate error path.
    if (!file.ok()) return {};
    // Built from a byte range and not from a C string, so zero bytes inside sound data are kept.
    return std::string(file.bytes.begin(), file.bytes.end());
}

// Reads four bytes, lowest first, whatever the byte order of the machine: 10 B1 02 00 gives
// 0x0002B110, which is 176400. The caller must make sure that at + 4 does not pass the end,
// because the view's index operator checks nothing.
uint32_t le32(std::string_view b, size_t at) {
    // The step through unsigned char matters: where char is signed, a byte such as 0xB1 would
    // otherwise widen to a negative number and set all the upper bits.
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
}

// The two-byte form of le32, with the same duty on the caller: 02 01 gives 0x0102, which is 258.
// The shift is done in int, hence the cast back.
uint16_t le16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

// The name is the key used by play(), the mixer and mEmptySounds. The file is the path looked up
// in the sound index, and is itself the fallback when the index has no row for it.
struct SoundEntry {
    const char* name;
    const char* file;
};
// These names must stay equal to the strings given to play(); playWheelMoveSound builds its four
// from a number, so they have to run from 1 to 4 without a gap.
constexpr SoundEntry kSounds[] = {
    {"bonus", "media/sounds/hourly_bonus.mp3"},       {"wheel_win", "media/sounds/wheel_win.mp3"},
    {"wheel_move_1", "media/sounds/wheel_move1.mp3"}, {"wheel_move_2", "media/sounds/wheel_move2.mp3"},
    {"wheel_move_3", "media/sounds/wheel_move3.mp3"}, {"wheel_move_4", "media/sounds/wheel_move4.mp3"},
};
}  // namespace

// The position is the slot id, so reordering changes which banner an id shows. Each entry gets
// "slots/" put before it to form the region name. Listing fewer than 16 would still compile and
// leave null pointers at the end, which getSlotTexture would then append to a string.
const std::array<const char*, 16> Assets::SLOTS_NAME = {
    "bramblo-banner",  "bramblo2-banner", "tazzeli-banner",  "tazzeli2-banner", "vorrick-banner", "pellidor-banner",
    "quasmo-banner",   "quasmo2-banner",  "doruvel-banner",  "mirrowin-banner", "skarnel-banner", "skarnel2-banner",
    "ostravin-banner", "zelpaton-banner", "cindravo-banner", "cindravo2-banner"};

// Changes the configuration only; an instance that already exists keeps the path it copied.
void Assets::setInstallDirectory(std::filesystem::path dir) { config().install = std::move(dir); }

// This directory is the second place searched, after "media/fonts" under the installation
// directory.
void Assets::setOutlineFontDirectory(std::filesystem::path dir) { config().outlineFonts = std::move(dir); }

// Goes through the same setters as direct calls, so whichever ran last before construction wins.
void Assets::configure(const rt::Settings& settings) {
    const std::string dir = settings.getString(SETTING_RESOURCES_DIR);
    // An empty setting leaves the earlier choice, or the default, in place.
    if (!dir.empty()) setInstallDirectory(dir);
    const std::string fonts = settings.getString(SETTING_OUTLINE_FONT_DIR);
    if (!fonts.empty()) setOutlineFontDirectory(fonts);
}

// The pointer is kept without ownership, so the mixer must outlive the instance that uses it. Null
// brings back the automatic choice, as long as no instance has been made yet.
void Assets::setSoundMixer(rt::SoundMixer* mixer) { config().mixer = mixer; }

// The order matters: the loaders build their paths from the directories, and loadSounds and
// readStoredVolume use mMixer without testing it, so it must be set before they run.
Assets::Assets() {
    mInstallDirectory = config().install;
    mOutlineFontDirectory = config().outlineFonts;
    mMixer = config().mixer;
    // The mixer is chosen in three steps: the one given, then the current GPU runtime's, then a
    // private one.
    if (!mMixer) {
        // Either the runtime or its mixer may be null, which is why mMixer is tested once more
        // afterwards.
        if (rt::GpuRuntime* gpu = rt::GpuRuntime::current()) mMixer = gpu->soundMixer();
    }
    if (!mMixer) {
        rt::traceWarning(kChannel, "no sound output given: sounds and the mute switch stay inside the registry");
        // mOwnMixer holds the ownership while mMixer only points at it, so the other methods need
        // not know which of the three mixers they use. From here on mMixer is not null.
        mOwnMixer = std::make_unique<rt::SoundMixer>();
        mMixer = mOwnMixer.get();
    }
    loadOutlineFonts();
    loadAtlas(TEXTURE_ATLAS_NAME_0, "media/graphics/atlas0", false);
    loadAtlas(TEXTURE_ATLAS_NAME_1, "media/graphics/atlas1", false);
    // The last argument asks for mipmaps, the smaller copies a GPU samples when a picture is drawn
    // below its own size. The other two atlases go without them.
    loadAtlas(FONT_ATLAS_NAME, "media/fonts/fonts", true);
    loadSounds();
    readStoredVolume();
}

// Defined here and not in the header because the unique_ptr needs the complete SoundMixer type to
// delete it, and the header only declares that class.
Assets::~Assets() = default;

// The two names are set before anything is loaded, so their getters return a usable string even
// when no font file is found.
void Assets::loadOutlineFonts() {
    mRegularFontName = SegoeUIRegular::fontName;
    mBoldFontName = SegoeUIBold::fontName;
    // Returns the first file that both exists and parses. A broken copy in the first directory is
    // traced and the second directory is still tried; the "not found" message comes only after
    // both have failed.
    auto load = [this](const char* file) -> std::shared_ptr<rt::OutlineFont> {
        // The package's own fonts are searched before the configured font directory, so a copy in
        // the package wins.
        for (const auto& dir : {mInstallDirectory / "media" / "fonts", mOutlineFontDirectory}) {
            const std::filesystem::path p = dir / file;
            // With an error code, exists() reports a file system error as false instead of
            // throwing out of the constructor.
            std::error_code ec;
            if (!std::filesystem::exists(p, ec)) continue;
            std::string error;
            if (auto font = rt::OutlineFont::fromFile(p, &error)) return font;
            rt::traceError(kChannel, error);
        }
        rt::traceError(kChannel, std::string("outline font ") + file + " not found; texts in it draw nothing");
        return nullptr;
    };
    auto& fonts = rt::OutlineFontRegistry::shared();
    // The last argument is the bold flag. After a failed load nothing is registered under the
    // name.
    if (auto regular = load(SegoeUIRegular::file)) fonts.registerFont(mRegularFontName, regular, false);
    if (auto bold = load(SegoeUIBold::file)) {
        // The same font object goes in twice, so bold text in the regular name and text that names
        // the bold font share one set of outlines. There is no fallback to the regular file when
        // the bold one is missing.
        fonts.registerFont(mRegularFontName, bold, true);
        fonts.registerFont(mBoldFontName, bold, true);
    }
}

// Asks each atlas in the store whether its deferred picture has been decoded: with three atlases
// loaded and only one drawn so far, the result is 1.
size_t Assets::decodedAtlasCount() const {
    size_t n = 0;
    for (const std::string& name : mStore.atlasNames()) {
        const auto atlas = mStore.getAtlas(name);
        // The null tests must stay ahead of pixelsMade(), as && stops at the first one that fails.
        if (atlas && atlas->texture() && atlas->texture()->pixelsMade()) ++n;
    }
    return n;
}

// Joins a picture and its layout into one atlas and adds it to the store. On any failure it traces
// and returns with the store unchanged, so the constructor carries on and regions of that atlas
// are simply not found.
void Assets::loadAtlas(const char* name, const char* basePath, bool mipmaps) {
    const std::filesystem::path base = mInstallDirectory / basePath;
    // The extension is appended to the text, not swapped in with replace_extension, so a dot in
    // the base name would survive. "media/graphics/atlas0" gives atlas0.png and atlas0.xml.
    const std::filesystem::path image = base.string() + ".png";
    const std::filesystem::path layout = base.string() + ".xml";
    // Read when first drawn: a headless run never decodes the pictures, only their sizes.
    rt::TexturePtr texture = rt::Texture::fromPngFileDeferred(image.string(), mipmaps);
    // Tested before the layout is read, since the regions are cut from this texture.
    if (!texture) {
        rt::traceError(kChannel, "atlas " + std::string(name) + ": no picture at " + image.string());
        return;
    }
    // An unreadable layout arrives as empty text and is left to the parser to judge.
    const std::string xml = readFile(layout);
    std::string error;
    auto atlas = rt::TextureAtlas::fromXml(texture, xml, &error, layout.string());
    if (!atlas) {
        rt::traceError(kChannel, "atlas " + std::string(name) + ": " + error);
        return;
    }
    mStore.addAtlas(name, std::move(atlas));
}

// Walks the chunks of a RIFF file, takes the byte rate from "fmt " and the length from "data", and
// divides. 352800 data bytes at 176400 bytes a second give 2000 ms. The walk is bounded by the
// real length of the buffer; the total size stated in the header is not used.
std::optional<double> Assets::wavDurationMs(std::string_view b) {
    // The length test must come first, because substr throws when its start lies beyond the end.
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return std::nullopt;
    uint32_t byteRate = 0;
    uint16_t format = 0;
    // Optional, so that a missing data chunk can be told from one of length zero.
    std::optional<uint32_t> dataBytes;
    // The chunks begin after "RIFF", a four-byte size and "WAVE".
    size_t at = 12;
    // A chunk header is a four-byte id and a four-byte size. Asking for all eight bytes keeps le32
    // inside the buffer.
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        const uint32_t size = le32(b, at + 4);
        const size_t body = at + 8;
        // Written as a subtraction because body + size could wrap where size_t has 32 bits. The
        // loop condition guarantees that body is not beyond the end, so the subtraction cannot
        // wrap.
        if (size > b.size() - body) {
            // A cut-off data chunk still plays what is there.
            if (id == "data") dataBytes = static_cast<uint32_t>(b.size() - body);
            // Nothing can follow a chunk that runs past the end. If it was the only "fmt " chunk,
            // the byte rate is still 0 and the function returns nothing.
            break;
        }
        // The format tag lies at offset 0 and the byte rate at offset 8; 16 bytes is the size of
        // the plain PCM form, so both reads stay inside the chunk.
        if (id == "fmt " && size >= 16) {
            format = le16(b, body);
            // Bytes a second over all channels: 44100 samples of 2 channels with 2 bytes each make
            // 176400.
            byteRate = le32(b, body + 8);
        } else if (id == "data") {
            // If there are several data chunks, the last one counts.
            dataBytes = size;
        }
        // Chunks are padded to an even length and the pad byte is not part of the size: a body at
        // 20 with size 5 puts the next header at 26. Without the extra byte, the ids after an odd
        // chunk would be read one byte off.
        at = body + size + (size & 1u);
    }
    // Format 1 is PCM. The byte rate test also prevents a division by zero. An empty data chunk
    // passes and gives 0 ms.
    if (format != 1 || byteRate == 0 || !dataBytes) return std::nullopt;
    // Worked out in double, since a 32-bit product with 1000 would overflow above 4294967 data
    // bytes.
    return static_cast<double>(*dataBytes) * 1000.0 / static_cast<double>(byteRate);
}

// Uses the second and third columns of each row and ignores the first. Rows with fewer than two
// tabs, and files outside the sound folder, are skipped without a message, so empty text gives an
// empty map.
std::map<std::string, std::string> Assets::parseSoundIndex(std::string_view text) {
    std::map<std::string, std::string> files;
    // The outer braces keep this from being parsed as a function declaration. The view is copied
    // because the stream needs a string of its own.
    std::istringstream index{std::string(text)};
    for (std::string line; std::getline(index, line);) {
        // getline removes only the line feed, so in a file with CRLF line ends the carriage return
        // would stick to the last column and spoil the path.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t a = line.find('\t');
        // A missing first tab passes npos on to b, so the single test below covers both tabs.
        const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos) continue;
        // For "x<tab>y<tab>z" a is 1 and b is 3, which gives "y" here and "z" for the file.
        const std::string named = line.substr(a + 1, b - a - 1);
        // When the second tab ends the line, substr gives an empty string, and the folder check
        // below drops the row.
        std::string file = line.substr(b + 1);
        // Cuts off any further columns.
        if (const size_t c = file.find('\t'); c != std::string::npos) file.resize(c);
        // Only files inside the package's sound folder.
        if (file.rfind("media/sounds/", 0) != 0 || file.find("..") != std::string::npos) continue;
        // When a named file appears twice, the later row wins.
        files[named] = file;
    }
    return files;
}

// Adds an entry to the mixer for each sound in the table, playable or not. Those that cannot play
// get an empty path and are noted in mEmptySounds, which play() checks.
void Assets::loadSounds() {
    // The package's index of which file stands for which named sound file.
    const std::map<std::string, std::string> files =
        parseSoundIndex(readFile(mInstallDirectory / "media" / "sounds" / "sounds.tsv"));
    for (const SoundEntry& s : kSounds) {
        // Without an index row the MP3 path itself is read; real MP3 data then fails the WAV check
        // and the sound ends up empty.
        const auto mapped = files.find(s.file);
        const std::string file = mapped != files.end() ? mapped->second : s.file;
        // The bytes serve only to check the format and measure the length. The mixer is handed the
        // path, not the data.
        std::string bytes = readFile(mInstallDirectory / file);
        // The last value is the length in milliseconds and stays 0 until the file has been
        // measured.
        rt::Sound sound{s.name, file, 0};
        bool playable = false;
        if (!bytes.empty()) {
            if (const auto ms = wavDurationMs(bytes)) {
                sound.durationMs = *ms;
                playable = true;
            } else {
                rt::traceWarning(kChannel, "sound " + file + " could not be decoded; it plays nothing");
            }
            bytes.clear();
        } else {
            rt::traceWarning(kChannel, "sound " + file + " could not be read; it plays nothing");
        }
        // Unreadable and undecodable files meet here after their separate warnings, so both are
        // treated alike from now on.
        if (!playable) {
            sound.file.clear();
            mEmptySounds.insert(s.name);
        }
        mMixer->sounds().add(std::move(sound));
    }
}

// Only a stored number equal to 0 mutes. Any other number, 0.5 for example, and any value that is
// not numeric leave the sound on at full volume.
void Assets::readStoredVolume() {
    const rt::Value stored = LocalDataManager::load(LocalDataManager::KEY_SOUND_VOLUME);
    // isNumeric() is asked first so that a value of another type cannot count as zero through
    // conversion.
    mMute = stored.isNumeric() && stored.asNumber(1) == 0;
    // Overwrites the volume the mixer had, which also affects other users of a shared mixer.
    // Nothing is saved here.
    mMixer->setVolume(mMute ? 0 : 1);
}

// Returns the registration name whether or not registration worked, so callers cannot learn of a
// failure from the result. A failed font is not remembered, and the next request tries it again.
std::string Assets::bitmapFont(const FontEntry& entry) {
    const std::string name = entry.registrationName;
    if (mRegisteredFonts.count(name)) return name;
    // The glyph picture is looked up before the description file is opened, so a missing region
    // costs no file read and leaves mFontReads as it was.
    rt::TexturePtr glyphs = getTexture(entry.glyphRegion);
    if (!glyphs) {
        rt::traceError(kChannel, std::string("font ") + name + ": no glyph region " + entry.glyphRegion);
        return name;
    }
    // Counts attempts: it goes up before the read, so a description that keeps failing is counted
    // on each request.
    ++mFontReads;
    const std::filesystem::path file = mInstallDirectory / entry.file;
    const std::string description = readFile(file);
    std::string error;
    auto font = rt::BitmapFont::parse(glyphs, description, &error, file.string());
    if (!font) {
        rt::traceError(kChannel, std::string("font ") + name + ": " + error);
        return name;
    }
    // This registration is made with the TextField class and not with this object, while
    // mRegisteredFonts is kept by the instance.
    rt::TextField::registerBitmapFont(font, name);
    // Reached only after success; inserting the name any earlier would stop later attempts after a
    // failure.
    mRegisteredFonts.insert(name);
    return name;
}

// The three strings follow the order of FontEntry: registration name, glyph region in an atlas,
// description file under the installation directory. The other font getters below have the same
// form.
std::string Assets::getBitmapCoinsFontName() {
    return bitmapFont({"SEGOE_COINS_FONT", "SegoeCoins", "media/fonts/SegoeCoins.fnt"});
}
std::string Assets::getBitmapTimerFontName() {
    return bitmapFont({"FONT_TIMER", "SegoeTimer", "media/fonts/SegoeTimer.fnt"});
}
std::string Assets::getBitmapSegoeFontName() {
    return bitmapFont({"SEGOE_FONT", "SegoeRegular", "media/fonts/SegoeRegular.fnt"});
}
std::string Assets::getBitmapSegoeBoldFontName() {
    return bitmapFont({"SEGOE_BOLD_FONT", "SegoeBold", "media/fonts/SegoeBold.fnt"});
}
std::string Assets::getBitmapSegoeRedStrokeFont() {
    return bitmapFont({"BOLD_FONT_NAME_RED_STROKE", "SegoeRedStroke", "media/fonts/SegoeRedStroke.fnt"});
}
std::string Assets::getBitmapSegoeBlueWithWhiteStrokeFont() {
    return bitmapFont(
        {"BLUE_FONT_NAME_WHITE_STROKE", "SegoeBlueWithWhiteStroke", "media/fonts/SegoeBlueWithWhiteStroke.fnt"});
}
std::string Assets::getBitmapAGAalenBoldDigitsFont() {
    return bitmapFont({"AGAALENB_BOLD_DIGITS_FONT_NAME", "AGAalenBoldDigits", "media/fonts/AGAalenBoldDigits.fnt"});
}

// Returns early when muted or when the sound was loaded empty. A name that is not in the sound
// table passes both tests and goes on to the mixer.
void Assets::play(const std::string& name) {
    if (mMute || mEmptySounds.count(name)) return;
    mMixer->play(name, 1, 1);
}

void Assets::playBonusSound() { play("bonus"); }

void Assets::playWheelWinSound() { play("wheel_win"); }

// The range is checked before the name is built: 3 plays "wheel_move_3", while 0 and 5 return
// without touching the mixer.
void Assets::playWheelMoveSound(int32_t n) {
    if (n < 1 || n > 4) return;
    play("wheel_move_" + std::to_string(n));
}

// Changes the mixer, the stored value and the flag together, and all three must agree.
// setMute(true) sets the volume to 0 and saves 0, which readStoredVolume takes as muted when the
// next instance is made. Because it works on the mixer's volume, it also reaches sounds that are
// already playing.
void Assets::setMute(bool flag) {
    mMixer->setVolume(flag ? 0 : 1);
    LocalDataManager::save(LocalDataManager::KEY_SOUND_VOLUME, rt::Value(static_cast<int32_t>(flag ? 0 : 1)));
    mMute = flag;
}

// Only builds the path, without checking that the file exists. It lies directly in the
// installation directory and does not go through the sound index.
std::string Assets::getNotificationSoundFile() const { return (mInstallDirectory / "push_sound.mp3").string(); }

// Looks in its own map first and asks the store only on a miss, which is why repeated calls return
// the same object. A texture once found keeps being returned even if the store's atlases change
// later.
rt::TexturePtr Assets::getTexture(const std::string& name) {
    if (const auto it = mTextures.find(name); it != mTextures.end()) return it->second;
    rt::TexturePtr t = mStore.getTexture(name);
    // Only hits are remembered. Storing a null would hide a region whose atlas is added to the
    // store afterwards.
    if (t) mTextures.emplace(name, t);
    return t;
}

// The comparison is exact, so "RU" or an empty id gets the same picture as any other language.
rt::TexturePtr Assets::getShopSaleView(const std::string& languageId) {
    return getTexture(languageId == "ru" ? "shop_btn/sale_on_btn@2x" : "shop_btn/sale_on_btn");
}

// Accepts 0 to 15 and gives null for other ids. The size is cast to a signed type so that the
// comparison with id is between like types. Id 0 asks for "slots/bramblo-banner".
rt::TexturePtr Assets::getSlotTexture(int32_t id) {
    if (id < 0 || id >= static_cast<int32_t>(SLOTS_NAME.size())) return nullptr;
    return getTexture(std::string("slots/") + SLOTS_NAME[static_cast<size_t>(id)]);
}

// The text goes into the region name unchanged, so a value without a matching region gives null.
rt::TexturePtr Assets::getSlotListSwitchButtonTexture(const std::string& text) {
    return getTexture("tournament_list/tournament_btn_" + text);
}

// Only places 1 to 3 are looked up; place 2 asks for "windows/tournament_complete/2".
rt::TexturePtr Assets::getTournamentPanelPlaceTexture(int32_t place) {
    if (place < 1 || place > 3) return nullptr;
    return getTexture("windows/tournament_complete/" + std::to_string(place));
}

// Asks the store for a whole sequence by the start of the region names, passing by mTextures. The
// spelling "amination" is part of the key.
std::vector<rt::TexturePtr> Assets::getAnimationTextureBonus() {
    return mStore.getTextures("amination/bonus/BonusButton");
}

std::vector<rt::TexturePtr> Assets::getAnimationLoad() { return mStore.getTextures("amination/load/Load"); }

// In this and the fixed getters that follow, the string is the full region name. Folders and "@2x"
// are simply part of the key: nothing here strips them or scales by them. A name that no atlas
// holds gives null.
rt::TexturePtr Assets::getCoinsBackgroundBitmap() { return getTexture("coins_scoreboard@2x"); }
rt::TexturePtr Assets::getSettingUpStage() { return getTexture("setting_btn/settings_btn@2x"); }
rt::TexturePtr Assets::getSettingDownStage() { return getTexture("setting_btn/settings_btn_pressed@2x"); }
rt::TexturePtr Assets::getBackUpStage() { return getTexture("back_btn/back_btn@2x"); }
// The key reads "beck_btn_pressed", and the lookup is by exact text, so it can only be changed
// together with the atlas layout.
rt::TexturePtr Assets::getBackDownStage() { return getTexture("back_btn/beck_btn_pressed@2x"); }
rt::TexturePtr Assets::getAvatarUpStage() { return getTexture("avatar_btn/ava_up@2x"); }
rt::TexturePtr Assets::getAvatarDownStage() { return getTexture("avatar_btn/ava_down@2x"); }
rt::TexturePtr Assets::getPhotoFrameUp() { return getTexture("avatar_btn/avatar_stroke"); }
rt::TexturePtr Assets::getPhotoFrameDown() { return getTexture("avatar_btn/avatar_stroke_pressed"); }
rt::TexturePtr Assets::getBonusBg() { return getTexture("bonus_btn/bonus_timer@2x"); }
rt::TexturePtr Assets::getGameCenterUpStage() { return getTexture("game_center_btn/game_center_google"); }
rt::TexturePtr Assets::getGameCenterDownStage() { return getTexture("game_center_btn/game_center_google_press"); }
rt::TexturePtr Assets::getWindowMediumBg() { return getTexture("windows/medium_window@2x"); }
rt::TexturePtr Assets::getWindowSmallBg() { return getTexture("windows/small_window@2x"); }
rt::TexturePtr Assets::getWindowSmallBgDark() { return getTexture("windows/small_window_bg"); }
rt::TexturePtr Assets::getWindowBigBg() { return getTexture("windows/window_background@2x"); }
rt::TexturePtr Assets::getWindowBigBgV2() { return getTexture("windows/window_background_v2"); }
rt::TexturePtr Assets::getMegaBigWindowBackground() { return getTexture("windows/mega_big_window_bg"); }
rt::TexturePtr Assets::getWindowCrossButtonUp() { return getTexture("windows/close_btn@2x"); }
// Unlike the up state, this key has no "windows/" folder in front.
rt::TexturePtr Assets::getWindowCrossButtonDown() { return getTexture("close_btn_pressed@2x"); }
rt::TexturePtr Assets::getErrorTexture() { return getTexture("windows/error/error@2x"); }
rt::TexturePtr Assets::getAttentionTexture() { return getTexture("windows/error/attention@2x"); }
rt::TexturePtr Assets::getWindowCheckButtonOff() { return getTexture("windows/info/checkbox_off@2x"); }
rt::TexturePtr Assets::getWindowCheckButton0n() { return getTexture("windows/info/checkbox_on@2x"); }
rt::TexturePtr Assets::getWindowInfoImage() { return getTexture("windows/info/Ribbon@2x"); }
rt::TexturePtr Assets::getOKTexture() { return getTexture("socials/ok_big"); }
rt::TexturePtr Assets::getOkSmallTexture() { return getTexture("socials/ok"); }
rt::TexturePtr Assets::getVKTexture() { return getTexture("socials/vk_big"); }
rt::TexturePtr Assets::getVkSmallTexture() { return getTexture("socials/vk"); }
rt::TexturePtr Assets::getFBTexture() { return getTexture("socials/fb_big"); }
rt::TexturePtr Assets::getFbSmallTexture() { return getTexture("socials/fb"); }
rt::TexturePtr Assets::getSocialButtonUpTexture() { return getTexture("socials/social_button_up@2x"); }
rt::TexturePtr Assets::getSocialButtonDownTexture() { return getTexture("socials/social_button_down@2x"); }
rt::TexturePtr Assets::getOkChoiceOKButtonUpTexture() { return getTexture("socials/btn_ok"); }
rt::TexturePtr Assets::getOkChoiceOKButtonDownTexture() { return getTexture("socials/btn_ok_p"); }
rt::TexturePtr Assets::getOkChoiceFbButtonUpTexture() { return getTexture("socials/btn_fb"); }
rt::TexturePtr Assets::getOkChoiceFbButtonDownTexture() { return getTexture("socials/btn_fb_p"); }
rt::TexturePtr Assets::getOkChoiceVkButtonUpTexture() { return getTexture("socials/btn_vk"); }
rt::TexturePtr Assets::getOkChoiceVkButtonDownTexture() { return getTexture("socials/btn_vk_p"); }
rt::TexturePtr Assets::getCoinsTexture() { return getTexture("windows/shop/coins"); }
rt::TexturePtr Assets::getOffersButtonUp() { return getTexture("windows/shop/offer1"); }
rt::TexturePtr Assets::getOffersButtonDown() { return getTexture("windows/shop/offer2"); }
rt::TexturePtr Assets::getShopCoinsTexture() { return getTexture("windows/shop/coins_window@2x"); }
rt::TexturePtr Assets::getShopSaleCoinsTexture() { return getTexture("windows/shop/coins_window_sale@2x"); }
rt::TexturePtr Assets::getShopSaleTexture() { return getTexture("windows/shop/sale_label@2x"); }
rt::TexturePtr Assets::getShopHeadBonusTexture() { return getTexture("windows/shop/bonus_label@2x"); }
rt::TexturePtr Assets::getShopSaleBonusTexture() { return getTexture("windows/shop/bonus_label_tab@2x"); }
rt::TexturePtr Assets::getShopBonusTexture() { return getTexture("windows/shop/bonus_label_sale_tab@2x"); }
rt::TexturePtr Assets::getShopBuyButtonUp() { return getTexture("windows/shop/shop_buy_btn@2x"); }
rt::TexturePtr Assets::getShopBuyButtonDown() { return getTexture("windows/shop/shop_buy_btn_pressed@2x"); }
rt::TexturePtr Assets::getShopSaleBuyButtonUp() { return getTexture("windows/shop/shop_buy_btn_sale@2x"); }
rt::TexturePtr Assets::getShopSaleBuyButtonDown() { return getTexture("windows/shop/shop_buy_btn_sale_pressed@2x"); }
rt::TexturePtr Assets::getSaleTimerTexture() { return getTexture("windows/shop/clock"); }
rt::TexturePtr Assets::getBigDefaultAvatarTexture() { return getTexture("windows/setting/big_avatar@2x"); }
rt::TexturePtr Assets::getAvatarChoiceButtonUp() { return getTexture("windows/setting/avatar_choice"); }
rt::TexturePtr Assets::getAvatarChoiceButtonDown() { return getTexture("windows/setting/avatar_choice_pressed"); }
rt::TexturePtr Assets::getSettingListBg() { return getTexture("windows/setting/setting_tab@2x"); }
rt::TexturePtr Assets::getSettingItemBgSmallTexture() { return getTexture("windows/setting/setting_tab_small@2x"); }
rt::TexturePtr Assets::getSettingScrollTexture() { return getTexture("windows/setting/scroll@2x"); }
rt::TexturePtr Assets::getSettingScrollLineTexture() { return getTexture("windows/setting/scroll_line@2x"); }
rt::TexturePtr Assets::getBigAvatarStrokeTexture() { return getTexture("windows/setting/avatar_stroke_big"); }
rt::TexturePtr Assets::getDefaultNewsTexture() { return getTexture("windows/news/mail"); }
rt::TexturePtr Assets::getWheelBackground() { return getTexture("windows/wheel/wheel_sectors_bg"); }
rt::TexturePtr Assets::getWheelSectorsBackground() { return getTexture("windows/wheel/wheel_sectors"); }
rt::TexturePtr Assets::getWheelMask() { return getTexture("windows/wheel/wheel_mask"); }
rt::TexturePtr Assets::getWheelArrow1() { return getTexture("windows/wheel/arrow1"); }
rt::TexturePtr Assets::getWheelArrow2() { return getTexture("windows/wheel/arrow2"); }
// The caller chooses the language here by calling one of two getters, whereas getShopSaleView
// takes a language id.
rt::TexturePtr Assets::getWheelTitleImageRu() { return getTexture("windows/wheel/wheel_main_text_ru"); }
rt::TexturePtr Assets::getWheelTitleImageEn() { return getTexture("windows/wheel/wheel_main_text_en"); }
rt::TexturePtr Assets::getWheelValueBg() { return getTexture("windows/wheel/wheel_spin_cell"); }
rt::TexturePtr Assets::getWheelTotalValueBg() { return getTexture("windows/wheel/wheel_spin_win_cell"); }
rt::TexturePtr Assets::getWheelFlowFrame() { return getTexture("windows/wheel/glow"); }
rt::TexturePtr Assets::getFriendsAvatarsBg() { return getTexture("windows/friends/friends_bonus_cell"); }
rt::TexturePtr Assets::getFriendImageTexture() { return getTexture("windows/friends/friends_bonus_avatar"); }
rt::TexturePtr Assets::getFriendPlusTexture() { return getTexture("windows/friends/friends_bonus_invite"); }
// The Russian title has no language suffix in its key, and the English one ends in "_eng".
rt::TexturePtr Assets::getFriendWindowTitleRu() { return getTexture("windows/friends/friends_bonus_text"); }
rt::TexturePtr Assets::getFriendWindowTitleEn() { return getTexture("windows/friends/friends_bonus_text_eng"); }
rt::TexturePtr Assets::getBonusUserIdBg() { return getTexture("windows/friends/avatar_number_cell"); }
rt::TexturePtr Assets::getInviteBgTexture() { return getTexture("windows/invite/invitetd_friends_bg"); }
// The same last part also occurs as "avatar_btn/avatar_stroke", used by getPhotoFrameUp. The
// folder is what keeps the two regions apart.
rt::TexturePtr Assets::getLisAvatarStrokeTextureWhite() { return getTexture("windows/invite/avatar_stroke"); }
rt::TexturePtr Assets::getLisAvatarStrokeTextureDark() { return getTexture("windows/invite/avatar_stroke_dark"); }
rt::TexturePtr Assets::getAvatarChoiceSmallFrame() { return getTexture("windows/avatar_choice/small_frame"); }
rt::TexturePtr Assets::getAvatarChoiceBigFrame() { return getTexture("windows/avatar_choice/big_frame"); }
rt::TexturePtr Assets::getChoseAvatarButtonUpTexture() { return getTexture("windows/avatar_choice/choice_btn"); }
rt::TexturePtr Assets::getChoseAvatarButtonDownTexture() {
    return getTexture("windows/avatar_choice/choice_btn_press");
}
rt::TexturePtr Assets::getGameCenterWindowsCup() { return getTexture("windows/achievement/cup"); }
rt::TexturePtr Assets::getGameCenterWindowsRating() { return getTexture("windows/achievement/rating"); }
rt::TexturePtr Assets::getTournamentHelpCapTexture() { return getTexture("windows/tournaments_help/cup"); }
rt::TexturePtr Assets::getTournamentHelpGrowthTexture() { return getTexture("windows/tournaments_help/growth"); }
rt::TexturePtr Assets::getTournamentHelpPrizeTexture() { return getTexture("windows/tournaments_help/prize"); }
rt::TexturePtr Assets::getTournamentHelpSlotTexture() { return getTexture("windows/tournaments_help/slot"); }
rt::TexturePtr Assets::getTournamentHelpIndentTexture() { return getTexture("windows/tournaments_help/indent"); }
// A region separate from the "green_btn" of the tournament result window and from
// "btn/green_btn@2x", so replacing one picture leaves the others as they are.
rt::TexturePtr Assets::getTournamentHelpButtonTexture() { return getTexture("windows/tournaments_help/green_btn"); }
rt::TexturePtr Assets::getCompleteTournamentWindowCupNotWinTexture() {
    return getTexture("windows/tournament_complete/cup_not_win");
}
rt::TexturePtr Assets::getCompleteTournamentWindowGreenButton() {
    return getTexture("windows/tournament_complete/green_btn");
}
rt::TexturePtr Assets::getCompleteTournamentWindowBlueButton() {
    return getTexture("windows/tournament_complete/blue_btn");
}
rt::TexturePtr Assets::getTournamentHistoryMyState() { return getTexture("windows/tournament_history/my_btn_state"); }
rt::TexturePtr Assets::getTournamentHistoryAllState() { return getTexture("windows/tournament_history/all_btn_state"); }
rt::TexturePtr Assets::getTournamentHistoryBottomLine() { return getTexture("windows/tournament_history/bottom_line"); }
rt::TexturePtr Assets::getTournamentHistoryMyItemBg() { return getTexture("windows/tournament_history/my_item_bg"); }
rt::TexturePtr Assets::getTournamentHistoryListBgTexture() { return getTexture("windows/tournament_history/list_bg"); }
rt::TexturePtr Assets::getTournamentHistoryAllTitleBgTexture() {
    return getTexture("windows/tournament_history/all_title_bg");
}
rt::TexturePtr Assets::getTournamentStartWindowBgTexture() { return getTexture("windows/tournament_start/bg"); }
rt::TexturePtr Assets::getBigOfferButtonUpTexture() { return getTexture("btn/offer_btn"); }
rt::TexturePtr Assets::getWheelButtonIconTexture() { return getTexture("btn/wheel_icon"); }
rt::TexturePtr Assets::getFriendsButtonIconTexture() { return getTexture("btn/friends_icon"); }
rt::TexturePtr Assets::getRoundButtonCellTexture() { return getTexture("btn/button_cell"); }
rt::TexturePtr Assets::getGreenButtonUp() { return getTexture("btn/green_btn@2x"); }
rt::TexturePtr Assets::getGreenButtonDown() { return getTexture("btn/green_btn_pressed@2x"); }
rt::TexturePtr Assets::getBlueButtonUp() { return getTexture("btn/blue_btn@2x"); }
rt::TexturePtr Assets::getBlueButtonDown() { return getTexture("btn/blue_btn_pressed@2x"); }
rt::TexturePtr Assets::getDarkBlueButtonUp() { return getTexture("btn/dark_blue_btn@2x"); }
rt::TexturePtr Assets::getDarkBlueButtonDown() { return getTexture("btn/dark_blue_btn_pressed@2x"); }
// The red buttons are stored under "shop_btn", so a search of the atlas for "red" does not lead to
// them.
rt::TexturePtr Assets::getRedButtonUp() { return getTexture("btn/shop_btn@2x"); }
rt::TexturePtr Assets::getRedButtonDown() { return getTexture("btn/shop_btn_pressed@2x"); }
rt::TexturePtr Assets::getOrangeButtonUp() { return getTexture("btn/orange_btn@2x"); }
rt::TexturePtr Assets::getOrangeButtonDown() { return getTexture("btn/orange_btn_pressed@2x"); }
rt::TexturePtr Assets::getLongOrangeButtonUp() { return getTexture("btn/long_orange_btn@2x"); }
rt::TexturePtr Assets::getLongOrangeButtonDown() { return getTexture("btn/long_orange_btn_pressed@2x"); }
rt::TexturePtr Assets::getLongOrangeWithBlueButtonUpTexture() { return getTexture("btn/long_orange_with_blue_btn@2x"); }
rt::TexturePtr Assets::getLongOrangeWithBlueButtonDownTexture() {
    return getTexture("btn/long_orange_with_blue_btn_pressed@2x");
}
rt::TexturePtr Assets::getOrangeBigButtonUp() { return getTexture("btn/orange_button_up"); }
rt::TexturePtr Assets::getOrangeBigButtonDown() { return getTexture("btn/orange_button_down"); }
rt::TexturePtr Assets::getBlueBigButtonUp() { return getTexture("btn/blue_button_up"); }
rt::TexturePtr Assets::getBlueBigButtonDown() { return getTexture("btn/blue_button_down"); }
// The "game_btn" sets have a third, disabled state that the "btn" sets above do not offer.
rt::TexturePtr Assets::getBlueGameButtonUp() { return getTexture("game_btn/blue_btn_up"); }
rt::TexturePtr Assets::getBlueGameButtonDown() { return getTexture("game_btn/blue_btn_down"); }
rt::TexturePtr Assets::getBlueGameButtonDisabled() { return getTexture("game_btn/blue_btn_disable"); }
rt::TexturePtr Assets::getSmallGreenGameButtonUp() { return getTexture("game_btn/green_btn_up"); }
rt::TexturePtr Assets::getSmallGreenGameButtonDown() { return getTexture("game_btn/green_btn_down"); }
rt::TexturePtr Assets::getSmallGreenGameButtonDisabled() { return getTexture("game_btn/green_btn_disable"); }
// The "b" in "green_b_btn" is all that separates the big green button from the small one.
rt::TexturePtr Assets::getBigGreenGameButtonUp() { return getTexture("game_btn/green_b_btn_up"); }
rt::TexturePtr Assets::getBigGreenGameButtonDown() { return getTexture("game_btn/green_b_btn_down"); }
rt::TexturePtr Assets::getBigGreenGameButtonDisabled() { return getTexture("game_btn/green_b_btn_disable"); }
rt::TexturePtr Assets::getPurpleGameButtonUp() { return getTexture("game_btn/purple_btn_up"); }
rt::TexturePtr Assets::getPurpleGameButtonDown() { return getTexture("game_btn/purple_btn_down"); }
rt::TexturePtr Assets::getPurpleGameButtonDisabled() { return getTexture("game_btn/purple_btn_disable"); }
rt::TexturePtr Assets::getButtonsStartBgTexture() { return getTexture("game_btn/buttons_bg"); }
// Shares the "slots/" folder with the banners but is not in SLOTS_NAME, so no slot id leads to it;
// the same holds for the frame below.
rt::TexturePtr Assets::getDownloadSlotTexture() { return getTexture("slots/download"); }
rt::TexturePtr Assets::getSlotFrameTexture() { return getTexture("slots/frame"); }
rt::TexturePtr Assets::getPageUpTexture() { return getTexture("page/dot"); }
rt::TexturePtr Assets::getPageDownTexture() { return getTexture("page/dot2"); }
rt::TexturePtr Assets::getTournamentItemFrame() { return getTexture("tournament_list/frame"); }
rt::TexturePtr Assets::getTournamentItemCorner() { return getTexture("tournament_list/corner"); }
rt::TexturePtr Assets::getTournamentCurrentBg() { return getTexture("tournament_list/active"); }
rt::TexturePtr Assets::getTournamentHotBg() { return getTexture("tournament_list/hot"); }
rt::TexturePtr Assets::getTournamentDisableBg() { return getTexture("tournament_list/disable"); }
rt::TexturePtr Assets::getTournamentRememberButtonUpTexture() {
    return getTexture("tournament_list/remember_start_up");
}
rt::TexturePtr Assets::getTournamentRememberButtonDownTexture() {
    return getTexture("tournament_list/remember_start_down");
}
rt::TexturePtr Assets::getSlotListFrameTexture() { return getTexture("tournament_list/slots_bg"); }
rt::TexturePtr Assets::getSlotListFrameArrowTexture() { return getTexture("tournament_list/slots_arrow"); }
rt::TexturePtr Assets::getUserTexture() { return getTexture("tournament_list/player_icon"); }
rt::TexturePtr Assets::getTournamentHistoryButtonIconTexture() { return getTexture("tournament_list/tournament_icon"); }
rt::TexturePtr Assets::getTournamentRulesButtonIconTexture() {
    return getTexture("tournament_list/info_tournament_icon");
}
rt::TexturePtr Assets::getTournamentPanelBgTexture() { return getTexture("tournament_panel/bg"); }
rt::TexturePtr Assets::getTournamentPanelTimerBgTexture() { return getTexture("tournament_panel/soon_timer_bg"); }
rt::TexturePtr Assets::getTournamentPanelNotifyButtonUpTexture() {
    return getTexture("tournament_panel/notify_btn_up");
}
rt::TexturePtr Assets::getTournamentPanelNotifyButtonDownTexture() {
    return getTexture("tournament_panel/notify_btn_down");
}
rt::TexturePtr Assets::getTournamentPanelOtherTournamentsButtonUpTexture() {
    return getTexture("tournament_panel/other_tournaments_btn_up");
}
rt::TexturePtr Assets::getTournamentPanelOtherTournamentsButtonDownTexture() {
    return getTexture("tournament_panel/other_tournaments_btn_down");
}
rt::TexturePtr Assets::getTournamentPanelTopTimerBgTexture() {
    return getTexture("tournament_panel/top_panel_timer_bg");
}
rt::TexturePtr Assets::getTournamentPanelTopBgTexture() { return getTexture("tournament_panel/top_panel_bg"); }
// The background of the bottom panel is stored under a button's name, "bottom_btn".
rt::TexturePtr Assets::getTournamentPanelBottomBgTexture() { return getTexture("tournament_panel/bottom_btn"); }
// Gold, silver, bronze and default pictures have a getter each, so the caller maps a place to a
// picture. getTournamentPanelPlaceTexture does take a place, but reads from the result window's
// folder.
rt::TexturePtr Assets::getTournamentPanelGoldPlayerTexture() { return getTexture("tournament_panel/gold_image"); }
rt::TexturePtr Assets::getTournamentPanelDefaultPlayerTexture() { return getTexture("tournament_panel/default_image"); }
rt::TexturePtr Assets::getTournamentPanelDollarTexture() { return getTexture("tournament_panel/dollar"); }
rt::TexturePtr Assets::getTournamentPanelCupTexture() { return getTexture("tournament_panel/cup"); }
rt::TexturePtr Assets::getTournamentPanelRefreshTexture() { return getTexture("tournament_panel/refresh"); }
rt::TexturePtr Assets::getTournamentDefaultAvatar() { return getTexture("tournament_panel/default_photo"); }
rt::TexturePtr Assets::getTournamentPanelSilverPlayerTexture() { return getTexture("tournament_panel/silver_image"); }
rt::TexturePtr Assets::getTournamentPanelBronzePlayerTexture() { return getTexture("tournament_panel/bronze_image"); }

}  // namespace app
