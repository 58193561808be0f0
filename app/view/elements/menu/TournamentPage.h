/*
 * Declares a page that arranges its tiles once, from the vector passed at construction.
 */
#pragma once
#include <vector>

#include "app/view/elements/menu/Page.h"

namespace app {

class TournamentPage : public Page {
public:
    TournamentPage(double w, double h, const std::vector<rt::DisplayObjectPtr>& tiles);
    const char* kind() const override { return "TournamentPage"; }
};

}  // namespace app
