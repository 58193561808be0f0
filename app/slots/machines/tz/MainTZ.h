#pragma once
#include <memory>
#include <string>

#include "app/slots/frame/FamilyShell.h"

namespace app {

class myBonusGameTZ;

// The shell of machine TZ (Tazzeli): no fuse, no super screen, the extra game as screen 3, a five-cell total bet.
class MainTZ : public FamilyShell {
public:
    static constexpr const char* GAME_WORD = "TAZZELI";
    static const MachineTraits TRAITS;

    MainTZ(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name);

    myBonusGameTZ* bonusGame() const { return m_bonusGame; }

protected:
    void createScreens() override;
    std::unique_ptr<IMsgBox> createMsgBox(rt::Clip* root) override;
    // The bonus game's mini reels take the motion blur too.
    void setMotionBlur(bool on) override;

private:
    myBonusGameTZ* m_bonusGame = nullptr;
};

}  // namespace app
