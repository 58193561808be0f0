#pragma once
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace devserver {

// The data the dev server answers from: the built-in set (devserver/fixtures, embedded at build
// time), where a file of the same name in the data directory takes the place of the built-in
// one. A file that cannot be read or has the wrong shape is reported and the built-in one kept.
class Fixtures {
public:
    // dataDir may be empty: the built-in set alone.
    static Fixtures load(const std::string& dataDir);

    // The fixture "slots" (from slots.json); null when there is none.
    const nlohmann::json& get(const std::string& name) const;
    bool has(const std::string& name) const { return files_.count(name) != 0; }
    std::vector<std::string> names() const;
    // Where each fixture came from: "built-in" or the file's path.
    const std::string& source(const std::string& name) const;

    // The JSON type each known fixture must have (object or array).
    static bool expectsArray(const std::string& name);

private:
    std::map<std::string, nlohmann::json> files_;
    std::map<std::string, std::string> sources_;
};

}  // namespace devserver
