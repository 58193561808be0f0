/*
 * Gives the tournament panel's buttons one common label format and text box rule, so that the two
 * concrete buttons differ only in the pair of pictures they pass up. DefaultTextButton does the
 * fitting and the skin building.
 */
#include "app/view/elements/buttons/TournamentPanelButton.h"

#include <memory>

#include "app/Assets.h"
#include "app/view/elements/buttons/ButtonSkinParts.h"
#include "runtime/display/GlowFilter.h"

namespace app {

namespace {

// Makes a new format with its own glow filter on each call, so two buttons never share a filter
// object. The font name is asked from Assets when the button is made.
ButtonLabelFormat panelLabel() {
    ButtonLabelFormat::Filters glow{std::make_shared<rt::GlowFilter>(0x1C3F73, 1, 4, 4, 6)};
    return ButtonLabelFormat(Assets::getInstance().getVectorFontSegoeBoldName(), true, 22, 0xFFFFFF, glow, "center", -2,
                             rt::Rect(4, 4, 8, 8));
}

}  // namespace

// The text box is measured on the up picture, so without that picture no box is passed at all.
TournamentPanelButton::TournamentPanelButton(const std::string& label, const rt::TexturePtr& up,
                                             const rt::TexturePtr& down)
    : DefaultTextButton(ButtonSkinParts::image(up), panelLabel(), label, ButtonSkinParts::image(down),
                        up ? std::optional<rt::Rect>(ButtonSkinParts::bounds(up, 8, 4, 16, 8)) : std::nullopt) {}

TournamentsButton::TournamentsButton(const std::string& label)
    : TournamentPanelButton(label, Assets::getInstance().getTournamentPanelOtherTournamentsButtonUpTexture(),
                            Assets::getInstance().getTournamentPanelOtherTournamentsButtonDownTexture()) {}

TournamentNotifyButton::TournamentNotifyButton(const std::string& label)
    : TournamentPanelButton(label, Assets::getInstance().getTournamentPanelNotifyButtonUpTexture(),
                            Assets::getInstance().getTournamentPanelNotifyButtonDownTexture()) {}

}  // namespace app
