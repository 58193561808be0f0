#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/SlotsPanelController.h"
#include "app/domain/SlotData.h"
#include "app/localisation/HelpText.h"
#include "app/view/elements/buttons/DispatchButton.h"
#include "app/view/elements/buttons/LongOrangeWithBlueButton.h"
#include "app/view/elements/buttons/MenuRoundButton.h"
#include "app/view/elements/menu/IListEventListener.h"
#include "app/view/elements/menu/MainMenuList.h"
#include "runtime/display/TextField.h"

namespace app {

class IDataChangedView;
class IMenuPanelController;
class SlotImagesManager;

// The lobby's main menu while no machine runs: the paged list of machines and tournaments and
// the bottom row (friends bonus or tournament history, the offer button or a help tip, the
// wheel or tournament rules). It starts a tapped machine through the view and stores a
// tournament reminder through the controller. The root view handles the taps on its buttons.
class MenuPanel : public IListEventListener {
public:
    MenuPanel(rt::DisplayObjectContainer& layer, IDataChangedView* view, IMenuPanelController* controller,
              SlotImagesManager* manager);
    ~MenuPanel() override;
    MenuPanel(const MenuPanel&) = delete;
    MenuPanel& operator=(const MenuPanel&) = delete;

    void setVisible(bool visible);
    bool getVisible() const { return mIsCurrentVisible; }
    void setData(const std::vector<SlotData>* slots);
    void refreshHelpText();
    void refreshOfferButton();
    void cleanHelpPanel();
    void cleanListHash() { mCurrentDataHash.clear(); }
    void preparingToScreen();
    void goToFirstTournamentMenuPage();
    const std::optional<HelpText>& getHelpTextData() const { return mHelpTextData; }
    // The brand index of a listed slot's server id, -1 when the menu does not list it.
    int32_t getLinkZantrovaSlotId(const std::string& serverSlotId) const;

    DispatchButton* getOfferButton() const { return mOfferButton.get(); }
    rt::TextField* getOfferText() const { return mOfferText.get(); }
    LongOrangeWithBlueButton* getHelpButton() const { return mHelpButton.get(); }
    MenuRoundButton* getWheelButton() const { return mWheelButton.get(); }
    MenuRoundButton* getFriendsButton() const { return mFriendsButton.get(); }
    MenuRoundButton* getTournamentRulesButton() const { return mTournamentRulesButton.get(); }
    MenuRoundButton* getTournamentHistoryButton() const { return mTournamentHistoryButton.get(); }
    rt::TextField* getHelpText() const { return mHelpText.get(); }
    rt::TextField* getSmallHelpText() const { return mSmallHelpText.get(); }
    MainMenuList& menuList() { return *mMenuList; }
    const std::string& getCurrentDataHash() const { return mCurrentDataHash; }
    int rebuildCount() const { return mRebuilds; }

    // IListEventListener
    void onClickSlot(int32_t brandIndex) override;
    void onListTypeChange(bool isSlotPage) override;
    void onRememberClick(const std::string& tournamentId) override;

private:
    void visibilityRule();

    std::unique_ptr<MainMenuList> mMenuList;
    std::unique_ptr<SlotsPanelController> mController;
    std::vector<int32_t> mSlotsIds;
    std::string mCurrentDataHash;
    IDataChangedView* mDataChangeView;
    std::shared_ptr<rt::TextField> mHelpText;
    std::shared_ptr<LongOrangeWithBlueButton> mHelpButton;
    std::shared_ptr<DispatchButton> mOfferButton;
    std::shared_ptr<rt::TextField> mOfferText;
    bool mIsCurrentVisible = false;
    IMenuPanelController* mGameController;
    std::optional<HelpText> mHelpTextData;
    std::shared_ptr<rt::TextField> mSmallHelpText;
    bool mIsFirstSetVisible = true;
    bool mIsCleanHelpText = false;
    std::shared_ptr<MenuRoundButton> mWheelButton;
    std::shared_ptr<MenuRoundButton> mFriendsButton;
    bool mIsSlotPage = true;
    std::shared_ptr<MenuRoundButton> mTournamentHistoryButton;
    std::shared_ptr<MenuRoundButton> mTournamentRulesButton;
    int mRebuilds = 0;
};

}  // namespace app
