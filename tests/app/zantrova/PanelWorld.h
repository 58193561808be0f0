#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/view/zantrova/GameLoader.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/QuibloButtonsScreen.h"
#include "app/view/zantrova/QuibloPatterns.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace slottest {

// A machine clip as the panel sees it: it plays sounds, on machine OT's art.
struct FakeGame : app::IZantrovaGame {
    std::vector<std::string> played;
    FakeGame(std::shared_ptr<const rt::ArtSymbol> art) : IZantrovaGame(std::move(art), "game") {}
    void setButtons(app::QuibloButtons*) override {}
    void setCrypt(app::CryptOpen*) override {}
    void init(const app::GameParams*) override {}
    void playSound(const std::string& name, double volume) override {
        played.push_back(name + "@" + std::to_string(volume).substr(0, 3));
    }
    void removedFromDisplay() override {}
};

struct FakeLoader : app::GameLoader {
    explicit FakeLoader(std::shared_ptr<const rt::ArtSymbol> art) : GameLoader(std::move(art), "loader") {}
    void setCrypt(app::CryptOpen*) override {}
    void init(const app::GameParams*) override {}
};

class PanelWorld : public SlotWorld {
protected:
    RecordingColumn column;
    app::QuibloButtonsScreen* screen = nullptr;
    FakeGame* game = nullptr;
    app::QuibloPatterns patterns;
    std::unique_ptr<app::QuibloButtons> panel;

    void SetUp() override {
        SlotWorld::SetUp();
        auto s =
            std::make_unique<app::QuibloButtonsScreen>(library.symbol("QuibloButtonsScreen"), "buttonsScreen", &mixer);
        screen = &stage.root().add(std::move(s));
        patterns.setData(nullptr, nullptr, nullptr, library.symbol("QuibloPatLineV"), library.symbol("QuibloPatLineH"),
                         library.symbol("QuibloPatCorner1"), library.symbol("QuibloPatCorner2"),
                         library.symbol("QuibloPatCorner3"), library.symbol("QuibloPatCorner4"));
        panel = std::make_unique<app::QuibloButtons>(&column, &loop);
    }

    // A machine in the screen's bottom, wrapped.
    FakeGame& wrap(bool withPatterns = true) {
        auto g = std::make_unique<FakeGame>(library.symbol("Ostravin"));
        game = g.get();
        screen->addChildAt(std::move(g), 0);
        panel->createButtons(screen, game, withPatterns ? &patterns : nullptr);
        return *game;
    }
};

}  // namespace slottest
