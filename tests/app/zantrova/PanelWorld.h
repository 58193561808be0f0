#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/view/zantrova/GameLoader.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/QuibloButtonsScreen.h"
#include "app/view/zantrova/QuibloPatterns.h"
#include "runtime/crypto/Ed25519.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace slottest {

// A machine clip as the panel sees it: it plays sounds, on machine OT's art.
struct FakeGame : app::IZantrovaGame {
    std::vector<std::string> played;
    FakeGame(std::shared_ptr<const rt::ArtSymbol> art);
    void setButtons(app::QuibloButtons*) override;
    void setCrypt(app::CryptOpen*) override;
    void init(const app::GameParams*) override;
    void playSound(const std::string& name, double volume) override;
    void removedFromDisplay() override;
};

struct FakeLoader : app::GameLoader {
    explicit FakeLoader(std::shared_ptr<const rt::ArtSymbol> art);
    void setCrypt(app::CryptOpen*) override;
    void init(const app::GameParams*) override;
};

class PanelWorld : public SlotWorld {
protected:
    RecordingColumn column;
    app::QuibloButtonsScreen* screen = nullptr;
    FakeGame* game = nullptr;
    app::QuibloPatterns patterns;
    std::unique_ptr<app::QuibloButtons> panel;

    void SetUp() override;

    // A machine in the screen's bottom, wrapped.
    FakeGame& wrap(bool withPatterns = true);
};

// A slot module of the OT family (a one-frame art and its descriptor) signed with the key.
std::string signedModule(int id, const std::string& name, const rt::Ed25519::Key& key);

}  // namespace slottest
