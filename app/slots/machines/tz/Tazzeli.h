#pragma once
#include "app/slots/machines/tz/MainTZ.h"

namespace app {

// The document class of machine TZ: the root of its display tree, made from the art; version
// 2.18.
class Tazzeli : public MainTZ {
public:
    static constexpr double VERSION = 2.18;
    static constexpr const char* SYMBOL = "Tazzeli";

    Tazzeli(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name = "Tazzeli")
        : MainTZ(context, std::move(symbol), std::move(name)) {
        setVersion(VERSION);
    }
};

}  // namespace app
