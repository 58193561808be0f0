#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/slots/frame/FamilyShell.h"

namespace app {

// The shell of machine PD (Pellidor): score board with one blank after the total bet and a small stake; its bet
// displays on the main screen; SUPER over the main screen.
class MainPD : public FamilyShell {
public:
    static constexpr const char* GAME_WORD = "PELLIDOR";
    static const MachineTraits TRAITS;

    MainPD(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name);

    using FamilyShell::setMsgBox;
    // A strip scene with two more numbers: a line win's symbol and how many of its cells hold it.
    void setMsgBox(uint32_t scene, uint32_t a, uint32_t b, uint32_t symbol, uint32_t count);

protected:
    void createScreens() override;
    std::unique_ptr<IMsgBox> createMsgBox(rt::Clip* root) override;
};

}  // namespace app
