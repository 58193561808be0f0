#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/IOnTimeChangeObject.h"
#include "app/slots/etc/IdCounter.h"
#include "app/view/zantrova/lobby/IOnChangeDownloadSlotImageState.h"
#include "runtime/core/Events.h"
#include "runtime/display/Image.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Scale9Image.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/TextField.h"
#include "runtime/kit/Button.h"
#include "runtime/kit/Callout.h"
#include "runtime/kit/List.h"
#include "runtime/kit/ListItemRenderer.h"
#include "runtime/kit/PageIndicator.h"

namespace app {

class FlashTournaments;
class IListEventListener;
class SlotImagesManager;
class Tournament;

// The menu list's parts. Only the list makes them; they are open here for its tests.

// What one page shows, kept in its list entry.
class PageRenderData {
public:
    enum class PageType { SLOTS_PAGE, TOURNAMENT_PAGE };
    PageRenderData(PageType type, double width, double height, std::vector<int32_t> slots,
                   std::vector<std::shared_ptr<Tournament>> tournaments, std::string userId)
        : mType(type),
          mWidth(width),
          mHeight(height),
          mSlots(std::move(slots)),
          mTournaments(std::move(tournaments)),
          mUserId(std::move(userId)) {}
    PageType getType() const { return mType; }
    double getWidth() const { return mWidth; }
    double getHeight() const { return mHeight; }
    const std::vector<int32_t>& getSlots() const { return mSlots; }
    const std::vector<std::shared_ptr<Tournament>>& getTournaments() const { return mTournaments; }
    const std::string& getUserId() const { return mUserId; }
    bool isValid() const { return mWidth * mHeight > 0; }

private:
    PageType mType;
    double mWidth, mHeight;
    std::vector<int32_t> mSlots;
    std::vector<std::shared_ptr<Tournament>> mTournaments;
    std::string mUserId;
};

// A container of a fixed reported size. Releasing a page detaches the cached tiles it shows
// first, so they survive it.
class Page : public rt::Sprite {
public:
    Page(double w, double h) : mW(w), mH(h) {}
    const char* kind() const override { return "Page"; }
    double width() const override { return mW; }
    double height() const override { return mH; }
    rt::Rect getBounds(const rt::DisplayObject* targetSpace) const override {
        return boundsOf({0, 0, mW, mH}, targetSpace);
    }
    void releaseKeepingTiles();

protected:
    double mW, mH;
};

class SlotPage : public Page {
public:
    SlotPage(double w, double h, const std::vector<rt::DisplayObjectPtr>& tiles);
    const char* kind() const override { return "SlotPage"; }
};

class TournamentPage : public Page {
public:
    TournamentPage(double w, double h, const std::vector<rt::DisplayObjectPtr>& tiles);
    const char* kind() const override { return "TournamentPage"; }
};

// The content of a tournament's slot callout, kept across openings.
class PageWithoutDispose : public Page {
public:
    using Page::Page;
    const char* kind() const override { return "PageWithoutDispose"; }
};

// The three looks of a tournament tile, each an object with its own id.
class TournamentItemState : public IdCounter {
public:
    static const TournamentItemState ACTIVE;
    static const TournamentItemState HOT;
    static const TournamentItemState DISABLE;
    static const TournamentItemState* getState(const Tournament* t);
    TournamentItemState(const TournamentItemState&) = delete;
    TournamentItemState& operator=(const TournamentItemState&) = delete;

private:
    TournamentItemState() = default;
};

class ButtonWithId : public rt::Button {
public:
    explicit ButtonWithId(int32_t id) : mId(id) {}
    const char* kind() const override { return "ButtonWithId"; }
    int32_t getId() const { return mId; }

private:
    int32_t mId;
};

// One tournament on a tournament page: its first slot's picture, the corner with the count of
// further slots (a tap opens a callout of them), name, countdown, and either the prize pool and
// players (running) or a reminder button (not started). The list caches it by tournament id.
class TournamentItem : public rt::Sprite {
public:
    static constexpr double WIDTH = 237;
    static constexpr double HEIGHT = 320;
    TournamentItem(IListEventListener* listener, std::shared_ptr<Tournament> record, std::string userId,
                   SlotImagesManager* manager);
    ~TournamentItem() override;
    const char* kind() const override { return "TournamentItem"; }
    double width() const override { return WIDTH; }
    double height() const override { return HEIGHT; }
    rt::Rect getBounds(const rt::DisplayObject* targetSpace) const override {
        return boundsOf({0, 0, WIDTH, HEIGHT}, targetSpace);
    }

    void onTimer();
    void refreshVisibleRememberButton();
    void closeSlotsList();
    bool isUsed() const;
    void superDispose();
    // The player the reminder is checked for (the list gives the current one).
    void setUserId(const std::string& userId) { mUserId = userId; }
    const std::string& getUserId() const { return mUserId; }

    const Tournament* record() const { return mTournamentData.get(); }
    const TournamentItemState* shownState() const { return mCurrentTournamentItemState; }
    rt::TextField* timerText() const { return mTimerTextField.get(); }
    rt::TextField* extraSlotsText() const { return mCornerText.get(); }
    rt::TextField* coinsText() const { return mCoinsValue.get(); }
    rt::TextField* usersText() const { return mUsersValue.get(); }
    rt::Button* rememberButton() const { return mRememberButton.get(); }
    rt::Button* pictureButton() const { return mPictureButton.get(); }
    rt::Button* cornerButton() const { return mCornerButton.get(); }
    rt::Scale9Image* background() const { return mBgImage.get(); }
    PageWithoutDispose* calloutContent() const { return mSlotsDisplayObject.get(); }
    bool isCalloutOpen() const { return mIsViewSlotsList; }
    // Opens the slot callout (a tap on the corner).
    void openSlotsList();

private:
    void applyState();
    void makeCalloutContent();

    std::shared_ptr<Tournament> mTournamentData;
    std::shared_ptr<rt::Scale9Image> mBgImage;
    const TournamentItemState* mCurrentTournamentItemState = nullptr;
    std::shared_ptr<rt::TextField> mTimerTextField;
    std::shared_ptr<rt::TextField> mNameText;
    std::shared_ptr<rt::TextField> mCornerText;
    IListEventListener* mOnClickListener = nullptr;
    std::shared_ptr<rt::Callout> mCallout;
    bool mIsViewSlotsList = false;
    std::shared_ptr<rt::Quad> mCornerEnd;
    std::shared_ptr<rt::Image> mCoinsImage;
    std::shared_ptr<rt::TextField> mCoinsValue;
    std::shared_ptr<rt::Image> mUsersImage;
    std::shared_ptr<rt::TextField> mUsersValue;
    std::shared_ptr<rt::Button> mRememberButton;
    std::shared_ptr<rt::Button> mPictureButton;
    std::shared_ptr<rt::Button> mCornerButton;
    std::string mUserId;
    SlotImagesManager* mSlotImageManager;
    std::shared_ptr<PageWithoutDispose> mSlotsDisplayObject;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

class ListItemRenderer;

// A slot tile of the menu: the machine's banner in a frame; a tap starts the machine. Made once
// per brand index; it tells the renderer that first made it (while that renderer lives) when its
// banner changes its download look.
class SlotImage : public rt::Button, public IOnChangeDownloadSlotImageState {
public:
    SlotImage(IListEventListener* listener, int32_t id, SlotImagesManager* manager,
              std::weak_ptr<ListItemRenderer> changeListener);
    const char* kind() const override { return "SlotImage"; }
    int32_t getSlotId() const { return mId; }
    void onBeginChangeSlotImageState() override;
    void onEndChangeSlotImageState() override;
    rt::Sprite& skin() { return *mSkin; }

protected:
    void onTriggered() override;

private:
    int32_t mId;
    IListEventListener* mOnClickListener;
    std::shared_ptr<rt::Sprite> mSkin;
    std::weak_ptr<ListItemRenderer> mChangeSlotStateListener;
};

struct MenuTileCache {
    std::map<int32_t, std::shared_ptr<SlotImage>> slotTextures;
    std::map<std::string, std::shared_ptr<TournamentItem>> tournamentsItems;
};

// Draws one page per list entry from the shared tile caches.
class ListItemRenderer : public rt::ListItemRenderer, public IOnChangeDownloadSlotImageState {
public:
    ListItemRenderer(std::shared_ptr<MenuTileCache> cache, IListEventListener* listener, SlotImagesManager* manager);
    const char* kind() const override { return "MenuListItemRenderer"; }
    void onBeginChangeSlotImageState() override;
    void onEndChangeSlotImageState() override;
    Page* page() const { return mPage.get(); }

protected:
    void commitData() override;
    void measure(double& width, double& height) const override;

private:
    std::shared_ptr<MenuTileCache> mTiles;
    IListEventListener* mOnClickListener;
    SlotImagesManager* mSlotImageManager;
    std::shared_ptr<Page> mPage;
};

// The paged list with its own current-page rule: a page becomes current only once the scroll
// position reaches its boundary, in both directions.
class MenuList : public rt::List {
public:
    const char* kind() const override { return "MenuList"; }

protected:
    void refreshPageIndices() override;
};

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
    SlotImagesManager* mSlotImageManager;
    bool mVisible = true;
    double mWidth = 0;
};

}  // namespace app
