#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/crypto/Ed25519.h"

namespace devserver {

// The downloaded titles of the slot list as signed module files, each on a built-in machine
// family with its own name and art. Only family OT's code exists in the client so far, so every
// title runs on OT.
struct DevSlotModules {
    struct Title {
        std::string file;  // under /slots/ on the HTTP side
        int id;            // the machine id
        std::string name;
        std::string family;
        std::string color;  // the title's own colour in its art
    };
    static const std::vector<Title>& titles();

    // The art description of a title: its own "game" symbol.
    static std::string art(const Title& title);
    static std::string descriptor(const Title& title);
    // Every title's file, signed with the key; nothing when the key is refused.
    static std::optional<std::map<std::string, std::string>> build(const rt::Ed25519::Key& privateKey);
};

}  // namespace devserver
