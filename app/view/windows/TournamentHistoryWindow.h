#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/view/windows/AbstractWindow.h"
#include "runtime/value/Value.h"

namespace rt {
class List;
}  // namespace rt

namespace app {

class CrossButton;
class GameController;
class StaticTextField;

// One row of the player's wins: the slot (its host id, -1 when the slot table has no such
// title), the prize, the place and the date, as texts the way the server sent them.
class MyWinData {
public:
    MyWinData(int32_t slotId, std::string coinsWin, std::string place, std::string date)
        : mSlotId(slotId), mCoinsWin(std::move(coinsWin)), mPlace(std::move(place)), mDate(std::move(date)) {}
    virtual ~MyWinData() = default;
    // From one entry of the reply's history.
    static MyWinData fromEntry(const rt::Value& entry);

    int32_t getSlotId() const { return mSlotId; }
    const std::string& getCoinsWin() const { return mCoinsWin; }
    const std::string& getPlace() const { return mPlace; }
    const std::string& getDate() const { return mDate; }

private:
    int32_t mSlotId;
    std::string mCoinsWin;
    std::string mPlace;
    std::string mDate;
};

// A row of the winners of all tournaments: a tournament's title row (its slot title and date)
// or one winner of it.
class AllWinData : public MyWinData {
public:
    static AllWinData separator(std::string tournamentName, std::string date);
    static AllWinData winner(const rt::Value& entry);

    bool isSeparator() const { return mIsSeparator; }
    const std::string& getUserId() const { return mUserId; }
    const std::string& getName() const { return mName; }
    const std::string& getTournamentName() const { return mTournamentName; }
    const std::string& getUserPhotoUrl() const { return mUserPhotoUrl; }

private:
    AllWinData(const MyWinData& base, bool isSeparator, std::string userId, std::string name,
               std::string tournamentName, std::string photoUrl)
        : MyWinData(base),
          mIsSeparator(isSeparator),
          mUserId(std::move(userId)),
          mName(std::move(name)),
          mTournamentName(std::move(tournamentName)),
          mUserPhotoUrl(std::move(photoUrl)) {}

    bool mIsSeparator;
    std::string mUserId;
    std::string mName;
    std::string mTournamentName;
    std::string mUserPhotoUrl;
};

// Past tournament results in two tabs: the player's own wins, and the winners of all
// tournaments grouped under a title row per tournament. Opening asks the server for the
// history; the lists fill from the reply, or show "Empty" when it has none.
class TournamentHistoryWindow : public AbstractWindow {
public:
    static constexpr double WINNER_ROW_HEIGHT = 64;

    TournamentHistoryWindow(std::shared_ptr<rt::DisplayObjectContainer> mainSprite, CloseFunction closeFunction,
                            rt::EventLoop* loop, GameController& gameController);
    ~TournamentHistoryWindow() override;
    const char* getClassName() const override { return "TournamentHistoryWindow"; }
    void closeWindow() override;

    // The rows of a reply's history, in list order (the window's own reading of a reply).
    static std::vector<MyWinData> myRows(const rt::Value& history);
    static std::vector<AllWinData> allRows(const rt::Value& history);

    bool isMyState() const { return mIsMyState; }
    rt::List* getMyList() const { return mMyList.get(); }
    rt::List* getAllList() const { return mAllList.get(); }
    bool isEmptyTextShown() const;

private:
    void cbGetData(const rt::Value& reply);
    void changeState(bool myState);
    std::shared_ptr<rt::Sprite> makeTabView(bool my, double listTop);
    std::shared_ptr<rt::List> makeList(const std::string& name, bool my, double x, double y, double w, double h);

    std::shared_ptr<rt::Image> mBackground;
    std::shared_ptr<CrossButton> mCrossButton;
    std::shared_ptr<rt::Sprite> mMyView;
    std::shared_ptr<rt::Sprite> mAllView;
    std::shared_ptr<rt::DisplayObject> mMyHit;   // over the "My wins" label of the all-winners view
    std::shared_ptr<rt::DisplayObject> mAllHit;  // over the "Tournaments winners" label of the my-wins view
    std::shared_ptr<rt::List> mMyList;
    std::shared_ptr<rt::List> mAllList;
    std::shared_ptr<StaticTextField> mEmptyText;
    bool mIsMyState = true;
};

}  // namespace app
