#pragma once
#include <memory>
#include <string>

#include "app/slots/frame/FamilyShell.h"

namespace app {

// The shell of machine VC (Vorrick): no fuse.
class MainVC : public FamilyShell {
public:
    static constexpr const char* GAME_WORD = "VORRICK";
    static const MachineTraits TRAITS;

    MainVC(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name);

protected:
    void createScreens() override;
    std::unique_ptr<IMsgBox> createMsgBox(rt::Clip* root) override;
};

}  // namespace app
