#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "runtime/crypto/Ed25519.h"

namespace devserver {

// The downloaded titles of the slot list as signed module files, each on one of the client's
// built-in machine families with its own name and art. A title's art is its family's art file
// under the title's own symbol names and colours, with its name over the reels; the client's
// family code plays it.
struct DevSlotModules {
    struct Family {
        std::string code;     // the name a descriptor gives, "PD"
        std::string artFile;  // the family's art in the art folder, "pellidor.json"
        std::string root;     // the symbol of the family's machine, "Pellidor"
    };
    struct Title {
        std::string file;  // under /slots/ on the HTTP side
        int id;            // the machine id
        std::string name;
        std::string family;
        int hueTurn;  // degrees: the title's colours are its family's turned by this much
    };
    static const std::vector<Family>& families();
    static const Family* family(const std::string& code);
    static const std::vector<Title>& titles();
    // The math server's game word ("BRAMBLO") that plays a slot title, built in or downloaded;
    // "" for a title of no family.
    static std::string gameWordOf(const std::string& title);

    // The symbol every module's art names its machine by.
    static constexpr const char* kGameSymbol = "game";

    // The module art of a title made from its family's art description; nothing (with why)
    // when that description lacks the family's machine.
    static std::optional<std::string> art(const Title& title, const nlohmann::json& familyArt, std::string* error);
    static std::string descriptor(const Title& title);

    // Every title's file, signed with the key, from the family art files in artDir; a title
    // whose family art cannot be read is left out (with a trace line). Nothing when the key is
    // refused.
    static std::optional<std::map<std::string, std::string>> build(const rt::Ed25519::Key& privateKey,
                                                                   const std::filesystem::path& artDir);
};

}  // namespace devserver
