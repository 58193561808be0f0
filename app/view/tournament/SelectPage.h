#pragma once
#include <array>
#include <memory>
#include <string>

#include "app/view/tournament/CurrentTournamentPage.h"
#include "runtime/core/Lifetime.h"
#include "runtime/kit/Button.h"

namespace app {

// One choice of the choice page: a line across the top, the icon at the left, the label centred
// right of it, and a line across the bottom.
class SelectPageButton : public rt::Button {
public:
    SelectPageButton(double width, double height, const rt::TexturePtr& icon, const std::string& label);
};

// The choice between the prizes, the leaders and the slots of the running tournament.
class SelectPage : public CurrentTournamentPage {
public:
    SelectPage(TournamentPanel& panel, TournamentPanelController& controller, const rt::Clock& clock);
    // The prizes, leaders and slots buttons.
    SelectPageButton* getChoice(size_t index) const { return index < 3 ? mChoices[index].get() : nullptr; }

protected:
    void createContent() override;
    void onClickNavigateButton() override;

private:
    std::array<std::shared_ptr<SelectPageButton>, 3> mChoices;
    std::array<rt::Subscription, 3> mListeners;
};

}  // namespace app
