#pragma once
#include <memory>
#include <string>

#include "app/slots/frame/GameShell.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/ClipLibrary.h"
#include "runtime/core/Trace.h"

namespace app {

// What sets one built-in machine's shell apart from the others: its opening word and version
// text, whether it keeps the fuse, its score board, and its screen numbers.
struct MachineTraits {
    const char* gameWord;
    const char* versionPrefix;
    bool keepsFuse = true;
    GameShell::BoardRules board{};
    bool hasSuper = true;
    // SUPER shows the main screen under the super screen, on the board's "super" frame, and
    // leaves the strip as it was.
    bool superOverMain = false;
    // The number of the extra game's screen.
    int gameScreen = IGameShell::GAME;
};

// The shell of the built-in machines other than OT: the family's shell with one machine's
// traits. The machine builds its screens and its strip.
class FamilyShell : public GameShell {
public:
    FamilyShell(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name,
                const MachineTraits& traits);

    const MachineTraits& traits() const { return m_traits; }

protected:
    std::string gameWord() const override { return m_traits.gameWord; }
    std::string versionPrefix() const override { return m_traits.versionPrefix; }
    bool keepsFuse() const override { return m_traits.keepsFuse; }

private:
    MachineTraits m_traits;
};

// A built-in machine made from its art (symbol M::SYMBOL) on its first frame; null, with a
// trace line, when the art is not loaded.
template <class M>
std::unique_ptr<M> makeMachine(const SlotContext& context) {
    auto art = context.library.symbol(M::SYMBOL);
    if (!art) {
        rt::traceWarning("slots", std::string("no art for ") + M::SYMBOL + "; the machine cannot start");
        return nullptr;
    }
    auto machine = std::make_unique<M>(context, std::move(art));
    machine->enterFirstFrame();
    return machine;
}

}  // namespace app
