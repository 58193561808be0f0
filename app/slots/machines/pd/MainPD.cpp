/*
 * Fits one machine into the family shell: the constructor hands the shell this machine's traits,
 * the two create overrides supply its screens and message strip on child clips, and a wider
 * setMsgBox() carries a line win's symbol data to that strip.
 */
#include "app/slots/machines/pd/MainPD.h"

#include "app/slots/machines/pd/myBonusGamePD.h"
#include "app/slots/machines/pd/myHelpPD.h"
#include "app/slots/machines/pd/myMainGamePD.h"
#include "app/slots/machines/pd/myMsgBoxPD.h"
#include "app/slots/machines/pd/myRiskGamePD.h"
#include "app/slots/machines/pd/mySuperGamePD.h"

namespace app {

const MachineTraits MainPD::TRAITS = {GAME_WORD, "Pellidor v",    true, {GameShell::Board::Pellidor, 6, false}, true,
                                      true,      IGameShell::GAME};

MainPD::MainPD(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name)
    : FamilyShell(context, std::move(symbol), std::move(name), TRAITS) {}

void MainPD::setMsgBox(uint32_t scene, uint32_t a, uint32_t b, uint32_t symbol, uint32_t count) {
    // The shell holds the box through its general interface, so the cast reaches the five-argument
    // scene; a missing box or one of another type leaves the call without effect.
    if (auto* strip = dynamic_cast<myMsgBoxPD*>(m_msgbox.get())) strip->setScene(scene, a, b, symbol, count);
}

void MainPD::createScreens() {
    setScreen(MAIN, std::make_unique<myMainGamePD>(child("main_game"), this));
    setScreen(RISK, std::make_unique<myRiskGamePD>(child("risk_game"), this));
    setScreen(BONUS, std::make_unique<myBonusGamePD>(child("bonus_game"), this));
    setScreen(SUPER, std::make_unique<mySuperGamePD>(child("super_game"), this));
    setScreen(HELP, std::make_unique<myHelpPD>(child("help_game"), this));
}

std::unique_ptr<IMsgBox> MainPD::createMsgBox(rt::Clip* root) { return std::make_unique<myMsgBoxPD>(root); }

}  // namespace app
