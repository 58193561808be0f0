#include "app/slots/machines/ot/ot.h"

#include "runtime/clip/ClipLibrary.h"
#include "runtime/core/Trace.h"

namespace app {

ot::ot(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol)
    : Ostravin(context, std::move(symbol)) {}

std::unique_ptr<ot> ot::make(const SlotContext& context) {
    auto art = context.library.symbol(SYMBOL);
    if (!art) {
        rt::traceWarning("slots", std::string("no art for ") + SYMBOL + "; the machine cannot start");
        return nullptr;
    }
    auto machine = std::make_unique<ot>(context, std::move(art));
    machine->enterFirstFrame();
    return machine;
}

}  // namespace app
