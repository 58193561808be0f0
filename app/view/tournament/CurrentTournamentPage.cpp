/*
 * Shows a running tournament's time left, prize and rating, and fetches the rating from the
 * server. Replies and the time of the last request are static, so pages share them and switching
 * between pages can reuse a reply instead of asking again. Activation shows a cached reply or
 * starts a request, the tick repeats the request once REFRESH_MS has passed, and onReply() files
 * the answer by content before handing it to setData(). Setting a tournament empties the shared
 * cache, because its keys don't name the tournament.
 */
#include "app/view/tournament/CurrentTournamentPage.h"

#include "app/Assets.h"
#include "app/controller/TournamentPanelController.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/elements/SimpleStaticTextField.h"
#include "app/view/tournament/TournamentPanel.h"
#include "runtime/core/Clock.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/GlowFilter.h"
#include "runtime/display/Image.h"
#include "runtime/display/Scale3Image.h"
#include "runtime/display/Scale9Image.h"
#include "runtime/kit/Button.h"

namespace app {

namespace {

// The replies of the last rating requests, shared by every running-tournament page.
std::optional<std::map<std::string, rt::Value>>& cache() {
    static std::optional<std::map<std::string, rt::Value>> c;
    return c;
}

// Monotonic milliseconds of the last request. Empty means that a request is due on the next tick.
// As pages share it, a request by one also delays the timed request of another.
std::optional<double>& refreshTime() {
    static std::optional<double> t;
    return t;
}

// onReply() checks for the outer key before it calls this.
const rt::Value& ratingOf(const rt::Value& reply) { return reply.get("tournament_flash").get("rating"); }

}  // namespace

// The amount is kept as text so that renewPrize() can compare it with a new one.
TotalCoinsObject::TotalCoinsObject(const std::string& coins) : mCoins(coins) {
    setName("totalCoins");
    setTouchable(false);
    SimpleStaticTextField::Filters glow{std::make_shared<rt::GlowFilter>(0x5A2A00, 1, 4, 4, 6)};
    addChild(std::make_shared<SimpleStaticTextField>(
        LanguageManager::getInstance().getTexts()->getTournamentPanelPrizeText() + ": " + coins,
        Assets::getInstance().getVectorFontSegoeBoldName(), true, 22, 0xFFE27A, glow, "left", 0, rt::Rect(4, 4, 8, 8)));
}

CurrentTournamentPage::CurrentTournamentPage(TournamentPanel& panel, TournamentPanelController& controller,
                                             const rt::Clock& clock, const std::string& bottomLabel, bool needMyRating,
                                             bool needTopRating)
    : BaseTournamentPage(controller),
      mPanel(panel),
      mClock(clock),
      mIsNeedMyRating(needMyRating),
      mIsNeedTopRating(needTopRating),
      mBottomLabel(bottomLabel) {
    Assets& assets = Assets::getInstance();
    if (const rt::TexturePtr top = assets.getTournamentPanelTopBgTexture()) {
        auto bg = std::make_shared<rt::Scale9Image>(top, rt::Rect(1, 6, 1, 1));
        bg->setName("topBackground");
        bg->setTouchable(false);
        bg->setWidth(INNER_WIDTH);
        bg->setHeight(CONTENT_Y - 8);
        bg->setPosition(INNER_X, 4);
        addChild(bg);
    }
    if (const rt::TexturePtr timer = assets.getTournamentPanelTopTimerBgTexture()) {
        auto bg = std::make_shared<rt::Scale3Image>(timer, 10, 1);
        bg->setName("timerBackground");
        bg->setTouchable(false);
        bg->setWidth(INNER_WIDTH - 20);
        bg->setHeight(44);
        bg->setPosition(INNER_X + 10, 10);
        addChild(bg);
    }
    // Added after the timer background, so the time is drawn over it.
    mBonusTimeText =
        std::make_shared<rt::TextField>(INNER_WIDTH - 20, 44, " ", assets.getBitmapSegoeBoldFontName(), 28, 0xFFFFFF);
    mBonusTimeText->setName("timeText");
    mBonusTimeText->setAutoScale(true);
    mBonusTimeText->setTouchable(false);
    mBonusTimeText->setPosition(INNER_X + 10, 10);
    addChild(mBonusTimeText);
}

// Adds the bottom button above the children the page already holds. If the texture is missing, the
// label alone forms the skin.
void CurrentTournamentPage::finishFrame() {
    auto button = std::make_shared<rt::Button>();
    button->setName("navigateButton");
    auto skin = std::make_shared<rt::Sprite>();
    if (const rt::TexturePtr bottom = Assets::getInstance().getTournamentPanelBottomBgTexture()) {
        auto bg = std::make_shared<rt::Scale9Image>(bottom, rt::Rect(1, 1, 1, 1));
        bg->setWidth(INNER_WIDTH);
        bg->setHeight(50);
        skin->addChild(bg);
    }
    auto label = std::make_shared<SimpleStaticTextField>(
        mBottomLabel, Assets::getInstance().getVectorFontSegoeBoldName(), true, 22, 0x0B2A6E);
    // Centres the label in the 165 by 50 button: a label of 65 by 30 goes to (50, 10).
    label->setPosition((INNER_WIDTH - label->width()) / 2, (50 - label->height()) / 2);
    skin->addChild(label);
    button->setDefaultSkin(skin);
    button->setPosition(INNER_X, CONTENT_Y + CONTENT_HEIGHT + 6);
    mNavigateListener =
        rt::listen(*button, rt::DisplayEvents::TRIGGERED, [this](rt::Event&) { onClickNavigateButton(); });
    mNavigateButton = button;
    addChild(button);
}

// Drops the replies for all pages but leaves the refresh time alone.
void CurrentTournamentPage::clearCacheData() { cache().reset(); }

// Gives a null value both without a cache and for an unknown key, so callers need just one test.
rt::Value CurrentTournamentPage::cachedReply(const std::string& key) {
    if (!cache()) return rt::Value();
    const auto it = cache()->find(key);
    return it == cache()->end() ? rt::Value() : it->second;
}

bool CurrentTournamentPage::hasCache() { return cache().has_value(); }

std::optional<double> CurrentTournamentPage::getRefreshTime() { return refreshTime(); }

// The next tick of an active page with a live record then sends a request at once.
void CurrentTournamentPage::resetRefreshTime() { refreshTime().reset(); }

void CurrentTournamentPage::setActive(bool active, bool refresh) {
    BaseTournamentPage::setActive(active, refresh);
    if (!refresh) return;
    // Only a reply with both lists fills "all", and it fills "my" and "top" too, so its presence
    // means that whichever key this page picks has an entry.
    if (cache() && cache()->count("all")) {
        // A page that needs only the player's rating reads "my", one that needs both reads "all",
        // and one that needs neither takes the newest rating reply.
        const char* key = mIsNeedMyRating && mIsNeedTopRating ? "all"
                          : mIsNeedMyRating                   ? "my"
                          : mIsNeedTopRating                  ? "top"
                                                              : "last";
        const rt::Value reply = cachedReply(key);
        if (!reply.isNull()) setData(reply);
    } else {
        refreshData();
    }
    // The prize comes from the live record, not from the cached reply, so it is renewed on either
    // path.
    if (const Tournament* live = getTournament()) renewPrize(live->getTotalCoins());
}

// Without a live record nothing is sent, and the cleared time lets the first tick that finds one
// ask immediately.
void CurrentTournamentPage::refreshData() {
    const Tournament* live = getTournament();
    if (!live) {
        refreshTime().reset();
        return;
    }
    // Stamped when asking, not when answered, so a lost reply doesn't make the timer ask again
    // before REFRESH_MS.
    refreshTime() = mClock.monotonicMs();
    // Until a full reply is cached, both lists are requested whatever this page needs, so that the
    // other pages can be served as well. Afterwards a page that needs only the top asks for (true,
    // false).
    const bool both = !cache() || !cache()->count("all");
    // A reply may come after the page is gone.
    mController.getTournamentInfo(both || mIsNeedTopRating, both || mIsNeedMyRating, live->getId(),
                                  mLife.bind([this](const rt::Value& reply) { onReply(reply); }));
    renewPrize(live->getTotalCoins());
}

// The prize is renewed even if the reply turns out to be unusable.
void CurrentTournamentPage::onReply(const rt::Value& reply) {
    if (const Tournament* live = getTournament()) renewPrize(live->getTotalCoins());
    if (!reply.has("tournament_flash")) return;
    const rt::Value& rating = ratingOf(reply);
    if (!rating.isNull()) {
        // The cache may have been emptied while the request was under way.
        if (!cache()) cache().emplace();
        auto& c = *cache();
        c["last"] = reply;
        const bool users = rating.has("users"), top = rating.has("top");
        // A full reply suits any page, so it replaces the three specific entries and is shown
        // without looking at this page's needs.
        if (users && top) {
            c["all"] = reply;
            c["top"] = reply;
            c["my"] = reply;
            setData(reply);
        } else if (users) {
            // A partial reply updates its own entry and leaves "all" as it was. It is shown only
            // by a page that wants exactly this list; a page that needs both would lose the other
            // half.
            c["my"] = reply;
            if (mIsNeedMyRating && !mIsNeedTopRating) setData(reply);
        } else if (top) {
            c["top"] = reply;
            if (mIsNeedTopRating && !mIsNeedMyRating) setData(reply);
        }
        return;
    }
    // Without a rating nothing is cached, and only a page that needs no rating shows the reply.
    if (!mIsNeedMyRating && !mIsNeedTopRating) setData(reply);
}

void CurrentTournamentPage::onTimer(rt::Event&) {
    if (!mIsActive) return;
    const Tournament* live = getTournament();
    if (!live) return;
    setBonusTime(live->getTimeToFinish());
    const double now = mClock.monotonicMs();
    // An empty time counts as overdue, so the first tick after a reset doesn't wait.
    if (!refreshTime() || now - *refreshTime() >= REFRESH_MS) {
        refreshTime() = now;
        refreshData();
    }
}

// The prize is read before the pointer is moved away; swapping these two calls would read an empty
// pointer and show "0".
void CurrentTournamentPage::setTournament(std::shared_ptr<Tournament> tournament) {
    clearCacheData();
    renewPrize(tournament ? tournament->getTotalCoins() : "0");
    BaseTournamentPage::setTournament(std::move(tournament));
}

// Checks for activity itself, so a call from outside the tick can't change a hidden page.
void CurrentTournamentPage::setBonusTime(int32_t seconds) {
    if (!mIsActive) return;
    const std::string text = TournamentPanelController::timeToString(seconds);
    if (text != mBonusTimeText->text()) mBonusTimeText->setText(text);
}

// Rebuilds the prize line only for a new amount. The old one is removed first, so two never
// overlap, and the new one is centred by its own width.
void CurrentTournamentPage::renewPrize(const std::string& coins) {
    if (mTotalCoinsImage && mTotalCoinsImage->getCoins() == coins) return;
    if (mTotalCoinsImage) mTotalCoinsImage->removeFromParent(true);
    mTotalCoinsImage = std::make_shared<TotalCoinsObject>(coins);
    mTotalCoinsImage->setPosition((WIDTH - mTotalCoinsImage->width()) / 2, 56);
    addChild(mTotalCoinsImage);
}

}  // namespace app
