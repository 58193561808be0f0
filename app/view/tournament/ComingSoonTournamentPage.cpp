/*
 * Builds one of two waiting pages, chosen for good by a constructor flag. The dated variant adds a
 * countdown and a reminder button, while the other leaves those members null, which the methods
 * check before use. setTournament() decides whether the reminder is offered, onTimer() updates the
 * countdown from the live record, and taps on either button go through one handler to the
 * controller.
 */
#include "app/view/tournament/ComingSoonTournamentPage.h"

#include "app/Assets.h"
#include "app/LocalDataManager.h"
#include "app/controller/TournamentPanelController.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/elements/buttons/TournamentPanelButton.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/Image.h"
#include "runtime/display/Scale3Image.h"

namespace app {

namespace {

// The width of 155 and the x of 10 leave equal margins of 10 in the 175 wide page.
std::shared_ptr<rt::TextField> waitText(double y, double height) {
    auto text = std::make_shared<rt::TextField>(BaseTournamentPage::INNER_WIDTH - 10, height,
                                                LanguageManager::getInstance().getTexts()->getTournamentPanelWaitText(),
                                                Assets::getInstance().getBitmapSegoeFontName(), 24, 0x0B2A6E);
    text->setName("waitText");
    text->setWordWrap(true);
    text->setAutoScale(true);
    text->setPosition(BaseTournamentPage::INNER_X + 5, y);
    text->setTouchable(false);
    return text;
}

// Reads the object's current width, so size the object first: a width of 155 gives x = 10.
void centre(rt::DisplayObject& o, double y) { o.setPosition((BaseTournamentPage::WIDTH - o.width()) / 2, y); }

}  // namespace

ComingSoonTournamentPage::ComingSoonTournamentPage(TournamentPanelController& controller, bool isNotDateTournament)
    : BaseTournamentPage(controller), mIsNotDateTournament(isNotDateTournament) {
    const ILanguageTexts& texts = *LanguageManager::getInstance().getTexts();
    Assets& assets = Assets::getInstance();
    mTournamentsButton = std::make_shared<TournamentsButton>(texts.getTournamentPanelGoToTournamentsLabel());
    mTournamentsButton->setName("tournamentsButton");
    if (mIsNotDateTournament) {
        addChild(waitText(90, 200));
        centre(*mTournamentsButton, 320);
        addChild(mTournamentsButton);
    } else {
        addChild(waitText(30, 150));
        if (const rt::TexturePtr bg = assets.getTournamentPanelTimerBgTexture()) {
            auto timerBg = std::make_shared<rt::Scale3Image>(bg, 10, 1);
            timerBg->setName("timerBackground");
            timerBg->setWidth(INNER_WIDTH - 10);
            timerBg->setHeight(50);
            timerBg->setTouchable(false);
            centre(*timerBg, 200);
            addChild(timerBg);
        }
        // A blank stands here until the first tick of an active page that finds a live record. The
        // field is added after its background so that it is drawn on top.
        mBonusTimeText = std::make_shared<rt::TextField>(INNER_WIDTH - 10, 50, " ", assets.getBitmapSegoeBoldFontName(),
                                                         30, 0xFFFFFF);
        mBonusTimeText->setName("timeText");
        mBonusTimeText->setAutoScale(true);
        mBonusTimeText->setTouchable(false);
        centre(*mBonusTimeText, 200);
        addChild(mBonusTimeText);
        centre(*mTournamentsButton, 300);
        addChild(mTournamentsButton);
        mNotifyButton = std::make_shared<TournamentNotifyButton>(texts.getTournamentPanelRememberLabel());
        mNotifyButton->setName("notifyButton");
        // Placed by its own height, so its lower edge stays 40 above the page's bottom.
        centre(*mNotifyButton, HEIGHT - mNotifyButton->height() - 40);
        addChild(mNotifyButton);
    }
    // One listener on the page serves both buttons, since their events bubble up to it.
    mTapListener = rt::listen(*this, rt::DisplayEvents::TRIGGERED, [this](rt::Event& e) { onTap(e); });
}

void ComingSoonTournamentPage::setTournament(std::shared_ptr<Tournament> tournament) {
    BaseTournamentPage::setTournament(tournament);
    // A null tournament leaves the button's visibility as it was.
    if (mIsNotDateTournament || !tournament || !mNotifyButton) return;
    const rt::Value stored = LocalDataManager::load(LocalDataManager::KEY_NOTIFICATION_TOURNAMENT);
    // Reminders are stored per user as a list of tournament ids, so another player's reminders on
    // this device don't hide the button. Entries that aren't strings are skipped.
    const rt::Value& mine = stored.get(mController.getUserId());
    bool reminded = false;
    for (size_t i = 0; i < mine.size(); ++i)
        if (mine.at(i).isString() && mine.at(i).asString() == tournament->getId()) reminded = true;
    // Set in both directions, so a button hidden for one tournament comes back for another without
    // a reminder.
    mNotifyButton->setVisible(!reminded);
}

// Hidden pages do no work; the text catches up on the first tick after activation.
void ComingSoonTournamentPage::onTimer(rt::Event&) {
    if (mIsNotDateTournament || !mIsActive || !mBonusTimeText) return;
    const Tournament* live = getTournament();
    if (!live) return;
    const std::string text = TournamentPanelController::timeToString(live->getTimeToStart());
    // The field is touched only when the text changes, which spares a new text layout on the other
    // ticks.
    if (text != mBonusTimeText->text()) mBonusTimeText->setText(text);
}

void ComingSoonTournamentPage::onTap(rt::Event& event) {
    if (event.target == mTournamentsButton.get()) {
        mController.onTournamentButtonClick();
    } else if (mNotifyButton && event.target == mNotifyButton.get()) {
        // The live record is looked up at the moment of the tap, so no reminder is requested for a
        // tournament that has left the list.
        if (const Tournament* live = getTournament()) mController.setTournamentStartNotification(live->getId());
        mNotifyButton->setVisible(false);
    }
}

}  // namespace app
