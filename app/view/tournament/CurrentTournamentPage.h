#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/view/tournament/BaseTournamentPage.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/display/TextField.h"
#include "runtime/value/Value.h"

namespace rt {
class Button;
class Clock;
}  // namespace rt

namespace app {

class StaticTextField;
class TournamentPanel;

// "Prize: 1.5M" in the bold outline font with a glow; it remembers its prize text.
class TotalCoinsObject : public rt::Sprite {
public:
    explicit TotalCoinsObject(const std::string& coins);
    const std::string& getCoins() const { return mCoins; }

private:
    std::string mCoins;
};

// The base of the pages of a tournament that has started: the countdown to the end, the prize
// line, the page's own content and a bottom button that turns the page. The server's last
// rating replies are kept in one cache for all of them, and while one of them shows it asks
// for the rating again every 10 seconds (one clock for all, so turning pages sends nothing by
// itself while the cache holds a reply with both lists).
class CurrentTournamentPage : public BaseTournamentPage {
public:
    static constexpr double REFRESH_MS = 10000;
    static constexpr double CONTENT_Y = 100;       // where a page's own content starts
    static constexpr double CONTENT_HEIGHT = 380;  // and how high it is

    CurrentTournamentPage(TournamentPanel& panel, TournamentPanelController& controller, const rt::Clock& clock,
                          const std::string& bottomLabel, bool needMyRating, bool needTopRating);

    void setActive(bool active, bool refresh) override;
    void onTimer(rt::Event& event) override;
    void setTournament(std::shared_ptr<Tournament> tournament) override;

    // Forgets every cached reply.
    static void clearCacheData();
    // The cached reply under "last", "all", "my" or "top"; null when none.
    static rt::Value cachedReply(const std::string& key);
    static bool hasCache();
    // When the last rating request went (none: none since the start, or the last found no
    // tournament, so the next tick asks at once).
    static std::optional<double> getRefreshTime();
    static void resetRefreshTime();

    // Sets the countdown while the page is active; redrawn only when the text changes.
    void setBonusTime(int32_t seconds);
    const rt::TextField* getTimeText() const { return mBonusTimeText.get(); }
    const TotalCoinsObject* getTotalCoins() const { return mTotalCoinsImage.get(); }
    rt::Button* getNavigateButton() const { return mNavigateButton.get(); }
    // The reply handler of the page's requests (also reached by replies to other requests).
    void onReply(const rt::Value& reply);

protected:
    // Builds the page's own content; called from the subclass's constructor.
    virtual void createContent() {}
    virtual void setData(const rt::Value&) {}
    virtual void onClickNavigateButton() {}
    // Requests the rating as the cache allows.
    void refreshData();
    // Ends the frame: the bottom button over the content (after createContent()).
    void finishFrame();

    TournamentPanel& mPanel;
    const rt::Clock& mClock;
    bool mIsNeedMyRating;
    bool mIsNeedTopRating;

private:
    void renewPrize(const std::string& coins);

    std::string mBottomLabel;
    std::shared_ptr<rt::TextField> mBonusTimeText;
    std::shared_ptr<TotalCoinsObject> mTotalCoinsImage;
    std::shared_ptr<rt::Button> mNavigateButton;
    rt::Subscription mNavigateListener;
    rt::Life mLife;
};

}  // namespace app
