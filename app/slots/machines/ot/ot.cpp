/*
 * Supplies the machine's clip class with its constructor, which forwards to the document class,
 * and its factory.
 */
#include "app/slots/machines/ot/ot.h"

#include "app/slots/frame/FamilyShell.h"

namespace app {

ot::ot(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol)
    : Ostravin(context, std::move(symbol)) {}

std::unique_ptr<ot> ot::make(const SlotContext& context) { return makeMachine<ot>(context); }

}  // namespace app
