#pragma once
#include "app/slots/machines/bb/MainBB.h"

namespace app {

// The document class of machine BB: the root of its display tree, made from the art; version
// 2.13.
class Bramblo : public MainBB {
public:
    static constexpr double VERSION = 2.13;
    static constexpr const char* SYMBOL = "Bramblo";

    Bramblo(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name = "Bramblo")
        : MainBB(context, std::move(symbol), std::move(name)) {
        setVersion(VERSION);
    }
};

}  // namespace app
