#pragma once
#include "app/slots/machines/ot/MainOT.h"

namespace app {

// The document class of machine OT: the root of its display tree, made from the art, with
// main_game, risk_game, bonus_game, super_game, help_game, blue_screen, tablo, msgbox, fpsText
// and info; version 2.11.
class Ostravin : public MainOT {
public:
    static constexpr double VERSION = 2.11;
    static constexpr const char* SYMBOL = "Ostravin";

    Ostravin(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name = "Ostravin");
};

}  // namespace app
