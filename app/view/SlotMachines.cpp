/*
 * Tells the host which slot machines it can make and how. Built-in games are registered with their
 * own make functions, while machine families are registered by code and get their art from a
 * loaded module. One family table serves both the registration and the lookups of known(), so a
 * family added there reaches both.
 */
#include "app/view/SlotMachines.h"

#include "app/slots/machines/bb/bb.h"
#include "app/slots/machines/ot/ot.h"
#include "app/slots/machines/pd/pd.h"
#include "app/slots/machines/tz/tz.h"
#include "app/slots/machines/vc/vc.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "runtime/clip/ClipLibrary.h"
#include "runtime/sound/SoundMixer.h"

namespace app {
namespace {

// A family's machine dressed in a module's art, named "game" as the module's root calls it.
template <class Machine>
std::unique_ptr<IZantrovaGame> dressed(const SlotContext& context, const SlotModule& module) {
    // A module without a game yields null, which the caller has to expect. Otherwise the machine
    // takes over the art and enters its first frame before it is handed out.
    auto art = module.game();
    if (!art) return nullptr;
    auto machine = std::make_unique<Machine>(context, std::move(art), SlotModule::kGameSymbol);
    machine->enterFirstFrame();
    return machine;
}

struct Family {
    const char* code;
    const char* machineSymbol;
    AndroidZantrovaApi::FamilyClass make;
};

// Built on the first call and kept, so the references handed out stay valid.
const std::vector<Family>& families() {
    static const std::vector<Family> all{{"OT", Ostravin::SYMBOL, &dressed<Ostravin>},
                                         {"PD", Pellidor::SYMBOL, &dressed<Pellidor>},
                                         {"BB", Bramblo::SYMBOL, &dressed<Bramblo>},
                                         {"VC", Vorrick::SYMBOL, &dressed<Vorrick>},
                                         {"TZ", Tazzeli::SYMBOL, &dressed<Tazzeli>}};
    return all;
}

}  // namespace

void SlotMachines::registerBuiltIn(AndroidZantrovaApi& host) {
    // Pellidor is built in too, but this host fetches it as a module.
    host.registerGame(QuibloInterface::Bramblo, &bb::make);
    host.registerGame(QuibloInterface::Tazzeli, &tz::make);
    host.registerGame(QuibloInterface::Vorrick, &vc::make);
    host.registerGame(QuibloInterface::Ostravin, &ot::make);
}

void SlotMachines::registerFamilies(AndroidZantrovaApi& host) {
    for (const Family& f : families()) host.registerFamily(f.code, f.make);
}

// The lookups capture the library by reference, so it has to outlive the returned object.
SlotModule::Known SlotMachines::known(const rt::ClipLibrary& library) {
    SlotModule::Known known;
    known.symbol = [&library](std::string_view n) { return library.symbol(n); };
    known.sound = [&library](std::string_view n) {
        // The sounds of deferred descriptions are declared once they are loaded.
        library.loadDeferred();
        // Without a mixer no sound counts as known.
        return library.soundMixer() != nullptr && library.soundMixer()->sounds().has(n);
    };
    known.familyMachine = [&library](std::string_view code) -> std::shared_ptr<const rt::ArtSymbol> {
        // Codes match exactly, case included: "OT" gives the symbol named by Ostravin::SYMBOL, an
        // unlisted code gives null.
        for (const Family& f : families())
            if (code == f.code) return library.symbol(f.machineSymbol);
        return nullptr;
    };
    return known;
}

}  // namespace app
