#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/IOnTimeChangeObject.h"
#include "app/view/elements/menu/MenuList.h"
#include "app/view/elements/menu/MenuTileCache.h"
#include "runtime/core/Events.h"
#include "runtime/kit/Button.h"
#include "runtime/kit/PageIndicator.h"

namespace app {

class FlashTournaments;
class IListEventListener;
class SlotImagesManager;

// The lobby's paged list of tournaments (first) and slots, with page dots and a switch button
// between the two kinds, and the one-second refresh of the tournament tiles.
class MainMenuList : public IOnTimeChangeObject {
public:
    MainMenuList(IListEventListener* listener, rt::DisplayObjectContainer& layer, SlotImagesManager* manager);
    ~MainMenuList() override;
    MainMenuList(const MainMenuList&) = delete;
    MainMenuList& operator=(const MainMenuList&) = delete;

    void setSlotDataData(const std::vector<int32_t>& slots, const FlashTournaments* tournaments,
                         const std::string& userId);
    void setVisible(bool visible);
    void onTimer(rt::Event& event) override;
    std::string getId() const override { return "MainMenuList"; }
    void goToFirstTournamentMenuPage();
    // The tiles re-check their reminder (for this player) on the next tick.
    void refreshRememberTournamentButton(const std::string& userId);
    void closeTournamentsSmallSlotsList();

    MenuList& list() { return *mList; }
    rt::PageIndicator& pageIndicator() { return *mPageIndicator; }
    rt::Button& switchButton() { return *mSwitchButton; }
    int tournamentPageCount() const { return mTournamentPageCount; }
    const MenuTileCache& tiles() const { return *mTiles; }
    // Selects a page as the dots would.
    void selectPage(int index);
    void onSwitch();

private:
    void onScroll();
    void onIndicatorChange();
    void refreshSwitchButton();
    bool switchRule() const;
    bool isSlotPage(int index) const;
    void report();

    std::shared_ptr<MenuTileCache> mTiles = std::make_shared<MenuTileCache>();
    std::shared_ptr<MenuList> mList;
    std::shared_ptr<rt::PageIndicator> mPageIndicator;
    IListEventListener* mListener;
    bool mIsFirstBuild = true;
    int mTournamentPageCount = 0;
    std::shared_ptr<rt::Button> mSwitchButton;
    bool mIsNeedRefreshTournamentButton = false;
    std::string mRefreshUserId;
    bool mVisible = true;
    double mWidth = 0;
};

}  // namespace app
