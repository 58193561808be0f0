#pragma once
#include "app/slots/machines/vc/MainVC.h"

namespace app {

// The document class of machine VC: the root of its display tree, made from the art; version
// 2.13.
class Vorrick : public MainVC {
public:
    static constexpr double VERSION = 2.13;
    static constexpr const char* SYMBOL = "Vorrick";

    Vorrick(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name = "Vorrick")
        : MainVC(context, std::move(symbol), std::move(name)) {
        setVersion(VERSION);
    }
};

}  // namespace app
