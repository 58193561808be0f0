/*
 * Applies one machine's traits to the screen table that the GameShell constructor has already
 * filled, so screen traits left at their defaults keep the base's rows.
 */
#include "app/slots/frame/FamilyShell.h"

namespace app {

FamilyShell::FamilyShell(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name,
                         const MachineTraits& traits)
    : GameShell(context, std::move(symbol), std::move(name)), m_traits(traits) {
    setBoardRules(traits.board);
    if (!traits.hasSuper) dropScreen(SUPER);
    else if (traits.superOverMain) setScreenRule(SUPER, {{"main_game", "super_game"}, "super", false, false, true});
    if (traits.gameScreen != GAME) {
        // The default row goes, so the extra game is reached by its new number alone.
        dropScreen(GAME);
        m_gameScreen = traits.gameScreen;
        setScreenRule(m_gameScreen, {{}, "hide", true, false, false});
    }
}

}  // namespace app
