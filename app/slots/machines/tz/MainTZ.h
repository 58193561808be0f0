#pragma once
#include <memory>
#include <string>

#include "app/slots/frame/FamilyShell.h"

namespace app {

// The shell of machine TZ (Tazzeli): no fuse, no super screen, the extra game as screen 3, a five-cell total bet.
class MainTZ : public FamilyShell {
public:
    static constexpr const char* GAME_WORD = "TAZZELI";
    static const MachineTraits TRAITS;

    MainTZ(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name);

protected:
    void createScreens() override;
    std::unique_ptr<IMsgBox> createMsgBox(rt::Clip* root) override;
};

}  // namespace app
