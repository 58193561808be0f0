/*
 * Forwards its arguments to the shell base, then sets this machine's version on it.
 */
#include "app/slots/machines/ot/Ostravin.h"

namespace app {

Ostravin::Ostravin(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name)
    : MainOT(context, std::move(symbol), std::move(name)) {
    setVersion(VERSION);
}

}  // namespace app
