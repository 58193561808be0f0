#pragma once
#include <string>

#include "app/view/elements/buttons/DefaultTextButton.h"
#include "runtime/display/Texture.h"

namespace app {

// A button of the tournament panel: its picture with a white glowing label in the bold outline
// font, shrunk to fit and centred; the label moves down while the button is pressed.
class TournamentPanelButton : public DefaultTextButton {
public:
    TournamentPanelButton(const std::string& label, const rt::TexturePtr& up, const rt::TexturePtr& down);
    const char* kind() const override { return "TournamentPanelButton"; }
};

// The way to the lobby's current tournaments.
class TournamentsButton : public TournamentPanelButton {
public:
    explicit TournamentsButton(const std::string& label);
};

// The request to be reminded of a tournament's start.
class TournamentNotifyButton : public TournamentPanelButton {
public:
    explicit TournamentNotifyButton(const std::string& label);
};

}  // namespace app
