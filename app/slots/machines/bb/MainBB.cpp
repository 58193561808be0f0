/*
 * Assembles the machine by giving the shell its own screen classes, each built on a named child of
 * the root clip, and its own message box.
 */
#include "app/slots/machines/bb/MainBB.h"

#include "app/slots/machines/bb/BonusGameBB.h"
#include "app/slots/machines/bb/HelpBB.h"
#include "app/slots/machines/bb/MainGameBB.h"
#include "app/slots/machines/bb/MsgBoxBB.h"
#include "app/slots/machines/bb/RiskGameBB.h"
#include "app/slots/machines/bb/SuperGameBB.h"

namespace app {

const MachineTraits MainBB::TRAITS = {GAME_WORD, "Bramblo v",     true, {GameShell::Board::Bramblo, 6, true}, true,
                                      false,     IGameShell::GAME};

MainBB::MainBB(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name)
    : FamilyShell(context, std::move(symbol), std::move(name), TRAITS) {}

// The shell owns the screens and they keep to its interface through the pointer passed here. A
// call from a base constructor would not reach this override, so it must run after construction.
void MainBB::createScreens() {
    setScreen(MAIN, std::make_unique<MainGameBB>(child("main_game"), this));
    setScreen(RISK, std::make_unique<RiskGameBB>(child("risk_game"), this));
    setScreen(BONUS, std::make_unique<BonusGameBB>(child("bonus_game"), this));
    setScreen(SUPER, std::make_unique<SuperGameBB>(child("super_game"), this));
    setScreen(HELP, std::make_unique<HelpBB>(child("help_game"), this));
}

std::unique_ptr<IMsgBox> MainBB::createMsgBox(rt::Clip* root) { return std::make_unique<MsgBoxBB>(root); }

}  // namespace app
