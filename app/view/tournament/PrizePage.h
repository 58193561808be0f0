#pragma once
#include <array>
#include <memory>
#include <string>

#include "app/view/tournament/CurrentTournamentPage.h"
#include "runtime/display/TextField.h"

namespace app {

// One row of the prizes: the place centred in the left third; in the right two thirds the coin
// picture and the prize text, centred as a group.
class PrizeItem : public rt::Sprite {
public:
    PrizeItem(double width, const std::string& place, const std::string& prize);
    void setValues(const std::string& prize);
    const std::string& getPrizeText() const { return mPrize->text(); }

    static constexpr double HEIGHT = 60;

private:
    void place();

    double mWidth;
    std::shared_ptr<rt::DisplayObject> mCoins;
    std::shared_ptr<rt::TextField> mPrize;
};

// The prizes of places 1 to 3 of the running tournament.
class PrizePage : public CurrentTournamentPage {
public:
    PrizePage(TournamentPanel& panel, TournamentPanelController& controller, const rt::Clock& clock);
    PrizeItem* getRow(size_t index) const { return index < 3 ? mRows[index].get() : nullptr; }

protected:
    void createContent() override;
    void setData(const rt::Value& reply) override;
    void onClickNavigateButton() override;

private:
    std::array<std::shared_ptr<PrizeItem>, 3> mRows;
};

}  // namespace app
