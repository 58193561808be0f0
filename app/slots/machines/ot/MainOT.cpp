/*
 * Builds the machine's screens and message strip for the shell base. Each screen gets one named
 * child clip and the shell itself as a plain pointer, through which it reaches sounds, buttons and
 * the other screens.
 */
#include "app/slots/machines/ot/MainOT.h"

#include "app/slots/machines/ot/myBonusGameOT.h"
#include "app/slots/machines/ot/myHelpOT.h"
#include "app/slots/machines/ot/myMainGameOT.h"
#include "app/slots/machines/ot/myMsgBoxOT.h"
#include "app/slots/machines/ot/myRiskGameOT.h"
#include "app/slots/machines/ot/mySuperGameOT.h"

namespace app {

MainOT::MainOT(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name)
    : GameShell(context, std::move(symbol), std::move(name)) {}

void MainOT::createScreens() {
    // Ownership moves into setScreen(), while the screen keeps only a raw pointer back.
    setScreen(MAIN, std::make_unique<myMainGameOT>(child("main_game"), this));
    setScreen(RISK, std::make_unique<myRiskGameOT>(child("risk_game"), this));
    setScreen(BONUS, std::make_unique<myBonusGameOT>(child("bonus_game"), this));
    setScreen(SUPER, std::make_unique<mySuperGameOT>(child("super_game"), this));
    setScreen(HELP, std::make_unique<myHelpOT>(child("help_game"), this));
}

std::unique_ptr<IMsgBox> MainOT::createMsgBox(rt::Clip* root) { return std::make_unique<myMsgBoxOT>(root); }

}  // namespace app
