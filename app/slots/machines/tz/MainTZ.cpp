/*
 * Sets up the shell of TZ: fixed traits go to the base class, and four screens are built on child
 * clips of the root. Motion blur passes through here to reach the bonus game's reels as well.
 */
#include "app/slots/machines/tz/MainTZ.h"

#include "app/slots/machines/tz/myBonusGameTZ.h"
#include "app/slots/machines/tz/myHelpTZ.h"
#include "app/slots/machines/tz/myMainGameTZ.h"
#include "app/slots/machines/tz/myMsgBoxTZ.h"
#include "app/slots/machines/tz/myRiskGameTZ.h"

namespace app {

const MachineTraits MainTZ::TRAITS = {GAME_WORD, "Tazzeli v", false, {GameShell::Board::Common, 5, false},
                                      false,     false,       3};

MainTZ::MainTZ(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name)
    : FamilyShell(context, std::move(symbol), std::move(name), TRAITS) {}

void MainTZ::createScreens() {
    setScreen(MAIN, std::make_unique<myMainGameTZ>(child("main_game"), this));
    setScreen(RISK, std::make_unique<myRiskGameTZ>(child("risk_game"), this));
    // The screen is moved into the shell, and m_bonusGame only keeps a plain pointer to it for
    // later calls.
    m_bonusGame = setScreen(BONUS, std::make_unique<myBonusGameTZ>(child("bonus_game"), this));
    setScreen(HELP, std::make_unique<myHelpTZ>(child("help_game"), this));
}

void MainTZ::setMotionBlur(bool on) {
    FamilyShell::setMotionBlur(on);
    // The pointer is null until createScreens() has run, so an earlier blur change reaches the
    // base class alone.
    if (m_bonusGame) m_bonusGame->setRailsMotionBlur(on);
}

std::unique_ptr<IMsgBox> MainTZ::createMsgBox(rt::Clip* root) { return std::make_unique<myMsgBoxTZ>(root); }

}  // namespace app
