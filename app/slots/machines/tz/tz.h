#pragma once
#include <memory>

#include "app/slots/machines/tz/Tazzeli.h"

namespace app {

// The registered clip class of machine TZ: the machine made from its art.
class tz : public Tazzeli {
public:
    tz(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol) : Tazzeli(context, std::move(symbol)) {}

    // The machine on its first frame; null (with a trace line) when its art is not loaded.
    static std::unique_ptr<tz> make(const SlotContext& context) { return makeMachine<tz>(context); }
};

}  // namespace app
