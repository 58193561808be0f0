/*
 * Builds the sound files by matching two sources: the art descriptions give each file its length,
 * and the table gives the recipe. The art files are first gathered into one map from path to
 * length. The table rows are then checked against that map and turned into jobs, and the map is
 * checked against the rows. Synthesis and writing start only once both directions agree, so a
 * mismatch is reported before any file is written.
 */
#include "assets/generator/SlotSounds.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "assets/generator/Synth.h"
#include "assets/generator/Table.h"
#include "assets/generator/Tone.h"

namespace fs = std::filesystem;

namespace assetgen {

namespace {

// Samples go from Synth to the WAV writer without resampling; differing rates would change both
// pitch and length.
static_assert(Synth::kSampleRate == Tone::kSampleRate, "the WAV writer's rate is the synthesiser's");

bool usablePath(const std::string& file) {
    // The prefix and the extension take 11 characters, so a longer path has at least one between
    // them. The path is later appended to the output folder, and refusing ".." and backslashes
    // keeps it from climbing out.
    return file.rfind("sounds/", 0) == 0 && file.size() > 11 && file.substr(file.size() - 4) == ".wav" &&
           file.find("..") == std::string::npos && file.find('\\') == std::string::npos;
}

}  // namespace

std::optional<std::map<std::string, SlotSounds::Named>> SlotSounds::named(const fs::path& artDir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(artDir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    if (ec || files.empty()) {
        std::fprintf(stderr, "slot sounds: no art files in %s\n", artDir.string().c_str());
        return std::nullopt;
    }
    // Directory order is unspecified; sorting fixes which art file counts as the first to name a
    // sound and which fault is reported first.
    std::sort(files.begin(), files.end());
    std::map<std::string, Named> out;
    for (const fs::path& p : files) {
        std::ifstream in(p, std::ios::binary);
        // With exceptions turned off, bad JSON comes back as a discarded value. A file that cannot
        // be opened reads as empty input and ends the same way.
        const nlohmann::json art = nlohmann::json::parse(in, nullptr, false);
        const std::string name = p.filename().string();
        if (art.is_discarded() || !art.is_object()) {
            std::fprintf(stderr, "slot sounds: %s is no art description\n", name.c_str());
            return std::nullopt;
        }
        const auto sounds = art.find("sounds");
        // An art file without a "sounds" entry is allowed and adds nothing.
        if (sounds == art.end()) continue;
        if (!sounds->is_array()) {
            std::fprintf(stderr, "slot sounds: %s: \"sounds\" is no list\n", name.c_str());
            return std::nullopt;
        }
        for (const auto& s : *sounds) {
            // value() throws on anything but an object, hence the is_object test first. A missing
            // or non-string "file" becomes an empty path, which usablePath refuses.
            const std::string file = s.is_object() && s.value("file", nlohmann::json()).is_string()
                                         ? s["file"].get<std::string>()
                                         : std::string();
            const nlohmann::json ms = s.is_object() ? s.value("durationMs", nlohmann::json()) : nlohmann::json();
            if (!usablePath(file) || !ms.is_number() || ms.get<double>() < 10 || ms.get<double>() > 10000) {
                std::fprintf(stderr, "slot sounds: %s names a sound without a usable file and length: %s\n",
                             name.c_str(), s.dump().c_str());
                return std::nullopt;
            }
            // The fraction is dropped before lengths are compared, so 250.2 and 250.9 count as the
            // same 250 ms.
            const int length = static_cast<int>(ms.get<double>());
            // emplace keeps an existing entry, so a sound shared by several art files stays
            // credited to the first and passes if the lengths agree.
            const auto [it, added] = out.emplace(file, Named{length, name});
            if (!added && it->second.ms != length) {
                std::fprintf(stderr, "slot sounds: %s is %d ms in %s but %d ms in %s\n", file.c_str(), it->second.ms,
                             it->second.by.c_str(), length, name.c_str());
                return std::nullopt;
            }
        }
    }
    return out;
}

bool SlotSounds::make(const fs::path& tablePath, const fs::path& artDir, const fs::path& outDir) {
    const std::optional<Table> table = Table::read(tablePath.string());
    if (!table) return false;
    for (const char* column : {"file", "kind", "frequency", "step"}) {
        if (!table->hasColumn(column)) {
            std::fprintf(stderr, "slot sounds: the table has no column '%s'\n", column);
            return false;
        }
    }
    // The class name is needed here: inside its own initialiser, plain named would mean the
    // variable.
    const auto named = SlotSounds::named(artDir);
    if (!named) return false;
    // Every row and every named file checked first, so that a fault stops the build at once.
    struct Job {
        std::string file, kind;
        double frequency = 0;
        int step = 0, ms = 0;
    };
    std::vector<Job> jobs;
    std::set<std::string> made;
    for (size_t i = 0; i < table->size(); ++i) {
        Job job{table->get(i, "file"), table->get(i, "kind")};
        const auto it = named->find(job.file);
        if (it == named->end()) {
            std::fprintf(stderr, "slot sounds: no art file names %s; drop its row\n", job.file.c_str());
            return false;
        }
        if (!made.insert(job.file).second) {
            std::fprintf(stderr, "slot sounds: %s has two rows\n", job.file.c_str());
            return false;
        }
        try {
            job.frequency = std::stod(table->get(i, "frequency"));
        } catch (...) {
            // Zero lies below the range Synth::accepts allows, so text that is no number fails in
            // the check below, where the message quotes it.
            job.frequency = 0;
        }
        const std::optional<int> step = parseInt(table->get(i, "step"));
        job.ms = it->second.ms;
        if (!step || !Synth::accepts(job.kind, job.frequency, job.ms)) {
            std::fprintf(stderr, "slot sounds: bad row for %s (kind '%s', frequency '%s', step '%s')\n",
                         job.file.c_str(), job.kind.c_str(), table->get(i, "frequency").c_str(),
                         table->get(i, "step").c_str());
            return false;
        }
        job.step = *step;
        jobs.push_back(std::move(job));
    }
    // Unlike the row checks, which stop at the first fault, this loop lists every named file that
    // lacks a row before failing.
    bool complete = true;
    for (const auto& [file, n] : *named) {
        if (made.count(file)) continue;
        std::fprintf(stderr, "slot sounds: %s names %s, which no row of %s makes\n", n.by.c_str(), file.c_str(),
                     tablePath.filename().string().c_str());
        complete = false;
    }
    if (!complete) return false;
    for (const Job& job : jobs) {
        const std::vector<int16_t> samples = Synth::make(job.kind, job.frequency, job.step, job.ms);
        // The job has already passed Synth::accepts, so an empty result here means the peak was
        // too small to be scaled up.
        if (samples.empty()) {
            std::fprintf(stderr, "slot sounds: %s came out silent\n", job.file.c_str());
            return false;
        }
        // Creates nested folders such as "sounds/ot" and accepts existing ones; this overload
        // throws when it fails. A failure in this loop leaves the files already written in place.
        fs::create_directories((outDir / job.file).parent_path());
        if (!Tone::writeWav((outDir / job.file).string(), samples)) return false;
    }
    return true;
}

}  // namespace assetgen
