/*
 * Puts machine VC together: the constructor hands the fixed traits to the family shell, and the
 * two factory methods supply this machine's own screens and message box. Each screen works on a
 * named child clip of the art and gets this shell as its way back to sounds, server commands and
 * screen changes.
 */
#include "app/slots/machines/vc/MainVC.h"

#include "app/slots/machines/vc/myBonusGameVC.h"
#include "app/slots/machines/vc/myHelpVC.h"
#include "app/slots/machines/vc/myMainGameVC.h"
#include "app/slots/machines/vc/myMsgBoxVC.h"
#include "app/slots/machines/vc/myRiskGameVC.h"
#include "app/slots/machines/vc/mySuperGameVC.h"

namespace app {

const MachineTraits MainVC::TRAITS = {GAME_WORD, "Vorrick v", false,           {GameShell::Board::Common, 6, false},
                                      true,      false,       IGameShell::GAME};

MainVC::MainVC(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name)
    : FamilyShell(context, std::move(symbol), std::move(name), TRAITS) {}

void MainVC::createScreens() {
    // Ownership of the screens passes to setScreen, while they hold the shell by plain pointer.
    setScreen(MAIN, std::make_unique<myMainGameVC>(child("main_game"), this));
    setScreen(RISK, std::make_unique<myRiskGameVC>(child("risk_game"), this));
    setScreen(BONUS, std::make_unique<myBonusGameVC>(child("bonus_game"), this));
    setScreen(SUPER, std::make_unique<mySuperGameVC>(child("super_game"), this));
    setScreen(HELP, std::make_unique<myHelpVC>(child("help_game"), this));
}

std::unique_ptr<IMsgBox> MainVC::createMsgBox(rt::Clip* root) { return std::make_unique<myMsgBoxVC>(root); }

}  // namespace app
