#pragma once
#include "app/slots/machines/pd/MainPD.h"

namespace app {

// The document class of machine PD: the root of its display tree, made from the art; version
// 2.12.
class Pellidor : public MainPD {
public:
    static constexpr double VERSION = 2.12;
    static constexpr const char* SYMBOL = "Pellidor";

    Pellidor(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name = "Pellidor")
        : MainPD(context, std::move(symbol), std::move(name)) {
        setVersion(VERSION);
    }
};

}  // namespace app
