#pragma once
#include <memory>
#include <string>

#include "app/slots/frame/FamilyShell.h"

namespace app {

// The shell of machine BB (Bramblo): its lines in their own display, the bet in two-cell displays; the frame meter only
// for a number above 0.
class MainBB : public FamilyShell {
public:
    static constexpr const char* GAME_WORD = "BRAMBLO";
    static const MachineTraits TRAITS;

    MainBB(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name);

protected:
    void createScreens() override;
    std::unique_ptr<IMsgBox> createMsgBox(rt::Clip* root) override;
};

}  // namespace app
