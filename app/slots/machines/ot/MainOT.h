#pragma once
#include <memory>
#include <string>

#include "app/slots/frame/GameShell.h"

namespace app {

// The shell of machine OT (Ostravin): its game word, its version prefix and its screens.
class MainOT : public GameShell {
public:
    static constexpr const char* GAME_WORD = "OSTRAVIN";

    MainOT(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name);

protected:
    std::string gameWord() const override { return GAME_WORD; }
    std::string versionPrefix() const override { return "Ostravin v"; }
    void createScreens() override;
    std::unique_ptr<IMsgBox> createMsgBox(rt::Clip* root) override;
};

}  // namespace app
