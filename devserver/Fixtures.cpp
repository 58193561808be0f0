/*
 * Fills a map of JSON documents by name, first from texts embedded in the program, then from the
 * ".json" files of a data directory. load() runs both passes: the second writes over the first
 * under the same key, so a file that fails a check leaves the earlier value standing. Both passes
 * test a text for valid JSON and for its shape. The lookups then answer from the filled maps, with
 * an empty static value for an unknown name.
 */
#include "devserver/Fixtures.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "devserver/EmbeddedFixtures.h"
#include "runtime/core/Trace.h"

namespace devserver {

namespace fs = std::filesystem;

namespace {

const std::set<std::string>& arrayFixtures() {
    static const std::set<std::string> names = {"slots", "news", "windows", "achievements"};
    return names;
}

bool shapeFits(const std::string& name, const nlohmann::json& value) {
    return Fixtures::expectsArray(name) ? value.is_array() : value.is_object();
}

// "slots.json" gives "slots"; without ".json" rfind returns npos and substr keeps the whole name.
std::string stem(std::string_view fileName) {
    const auto dot = fileName.rfind(".json");
    return std::string(fileName.substr(0, dot));
}

}  // namespace

// A name outside the set counts as an object, so an unknown file that holds an array is refused.
bool Fixtures::expectsArray(const std::string& name) { return arrayFixtures().count(name) != 0; }

Fixtures Fixtures::load(const std::string& dataDir) {
    Fixtures out;
    for (const auto& file : embeddedFixtures()) {
        const std::string name = stem(file.name);
        // The last argument turns exceptions off: broken text comes back as a discarded value,
        // tested below.
        auto parsed = nlohmann::json::parse(file.text, nullptr, false);
        if (parsed.is_discarded() || !shapeFits(name, parsed)) {
            rt::traceError("devserver", "built-in fixture " + std::string(file.name) + " is malformed");
            continue;
        }
        out.files_[name] = std::move(parsed);
        out.sources_[name] = "built-in";
    }
    if (dataDir.empty()) return out;

    std::error_code ec;
    if (!fs::is_directory(dataDir, ec)) {
        rt::traceWarning("devserver", "data directory " + dataDir + " not found; built-in fixtures only");
        return out;
    }
    for (const auto& entry : fs::directory_iterator(dataDir, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".json") continue;
        const std::string name = stem(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // A file that could not be opened leaves the stream failed but not at its end.
        if (!in.good() && !in.eof()) {
            rt::traceWarning("devserver", "cannot read " + entry.path().string() + "; keeping the built-in one");
            continue;
        }
        auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
        if (parsed.is_discarded()) {
            rt::traceWarning("devserver", entry.path().string() + " is not JSON; keeping the built-in one");
            continue;
        }
        if (!shapeFits(name, parsed)) {
            rt::traceWarning("devserver", entry.path().string() + " must hold a JSON " +
                                              (expectsArray(name) ? "array" : "object") + "; keeping the built-in one");
            continue;
        }
        // Both maps change together, so source() names the origin of the value that get() returns.
        out.files_[name] = std::move(parsed);
        out.sources_[name] = entry.path().string();
    }
    return out;
}

const nlohmann::json& Fixtures::get(const std::string& name) const {
    // Static, because the caller receives a reference that must outlive this call.
    static const nlohmann::json none;
    auto it = files_.find(name);
    return it == files_.end() ? none : it->second;
}

std::vector<std::string> Fixtures::names() const {
    std::vector<std::string> out;
    for (const auto& [name, value] : files_) out.push_back(name);
    return out;
}

const std::string& Fixtures::source(const std::string& name) const {
    static const std::string none;
    auto it = sources_.find(name);
    return it == sources_.end() ? none : it->second;
}

}  // namespace devserver
