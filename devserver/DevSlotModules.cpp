#include "devserver/DevSlotModules.h"

#include <nlohmann/json.hpp>

#include "runtime/crypto/SignedArchive.h"

namespace devserver {

const std::vector<DevSlotModules::Title>& DevSlotModules::titles() {
    static const std::vector<Title> all{
        {"bramblo_2.zip", 1, "Bramblo 2", "OT", "#7a3b12"},  {"tazzeli_2.zip", 3, "Tazzeli 2", "OT", "#1f6f8b"},
        {"pellidor.zip", 5, "Pellidor", "OT", "#5b2a86"},    {"quasmo.zip", 6, "Quasmo", "OT", "#2e8b57"},
        {"quasmo_2.zip", 7, "Quasmo 2", "OT", "#3cb371"},    {"doruvel.zip", 8, "Doruvel", "OT", "#b8860b"},
        {"mirrowin.zip", 9, "Mirrowin", "OT", "#4682b4"},    {"skarnel.zip", 10, "Skarnel", "OT", "#8b1a1a"},
        {"skarnel_2.zip", 11, "Skarnel 2", "OT", "#c04040"}, {"zelpaton.zip", 13, "Zelpaton", "OT", "#2f4f4f"},
        {"cindravo.zip", 14, "Cindravo", "OT", "#d2691e"},   {"cindravo_2.zip", 15, "Cindravo 2", "OT", "#ff8c00"},
    };
    return all;
}

std::string DevSlotModules::art(const Title& t) {
    nlohmann::json symbol = {
        {"name", "game"},
        {"frames", 1},
        {"shape", {{"x", 0}, {"y", 0}, {"width", 1000}, {"height", 640}, {"color", t.color}}},
        {"children", nlohmann::json::array({{{"name", "title"}, {"text", t.name}, {"x", 20}, {"y", 20}}})}};
    return nlohmann::json{{"format", 1}, {"comment", "module art of " + t.name}, {"symbols", {symbol}}}.dump();
}

std::string DevSlotModules::descriptor(const Title& t) {
    return nlohmann::json{
        {"format", 1}, {"id", t.id}, {"name", t.name}, {"family", t.family}, {"params", nlohmann::json::object()}}
        .dump();
}

std::optional<std::map<std::string, std::string>> DevSlotModules::build(const rt::Ed25519::Key& privateKey) {
    std::map<std::string, std::string> files;
    for (const auto& t : titles()) {
        auto file = rt::SignedArchive::pack({{"machine.json", descriptor(t)}, {"art.json", art(t)}}, privateKey);
        if (!file) return std::nullopt;
        files[t.file] = std::move(*file);
    }
    return files;
}

}  // namespace devserver
