#include "tests/app/zantrova/PanelWorld.h"

#include "runtime/crypto/SignedArchive.h"

namespace slottest {

FakeGame::FakeGame(std::shared_ptr<const rt::ArtSymbol> art) : IZantrovaGame(std::move(art), "game") {}

void FakeGame::setButtons(app::QuibloButtons*) {}

void FakeGame::setCrypt(app::CryptOpen*) {}

void FakeGame::init(const app::GameParams*) {}

void FakeGame::playSound(const std::string& name, double volume) {
    played.push_back(name + "@" + std::to_string(volume).substr(0, 3));
}

void FakeGame::removedFromDisplay() {}

FakeLoader::FakeLoader(std::shared_ptr<const rt::ArtSymbol> art) : GameLoader(std::move(art), "loader") {}

void FakeLoader::setCrypt(app::CryptOpen*) {}

void FakeLoader::init(const app::GameParams*) {}

void PanelWorld::SetUp() {
    SlotWorld::SetUp();
    auto s = std::make_unique<app::QuibloButtonsScreen>(library.symbol("QuibloButtonsScreen"), "buttonsScreen", &mixer);
    screen = &stage.root().add(std::move(s));
    patterns.setData(nullptr, nullptr, nullptr, library.symbol("QuibloPatLineV"), library.symbol("QuibloPatLineH"),
                     library.symbol("QuibloPatCorner1"), library.symbol("QuibloPatCorner2"),
                     library.symbol("QuibloPatCorner3"), library.symbol("QuibloPatCorner4"));
    panel = std::make_unique<app::QuibloButtons>(&column, &loop);
}

FakeGame& PanelWorld::wrap(bool withPatterns) {
    auto g = std::make_unique<FakeGame>(library.symbol("Ostravin"));
    game = g.get();
    // Index 0 puts the machine beneath the screen's other children. The screen owns it, and game
    // only points to it.
    screen->addChildAt(std::move(g), 0);
    panel->createButtons(screen, game, withPatterns ? &patterns : nullptr);
    return *game;
}

std::string signedModule(int id, const std::string& name, const rt::Ed25519::Key& key) {
    // The name goes into the JSON unescaped, so it must not contain quotes or backslashes.
    std::string d = R"({"format": 1, "id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "family": "OT"})";
    return *rt::SignedArchive::pack(
        {{"machine.json", d}, {"art.json", R"({"symbols": [{"name": "game", "frames": 1}]})"}}, key);
}

}  // namespace slottest
