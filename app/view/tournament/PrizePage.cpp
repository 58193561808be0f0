/*
 * Lists the prizes for places 1 to 3 under a two-part heading. The rows are built with empty prize
 * texts in the constructor and filled in setData(), which takes the prizes from the current
 * tournament and ignores the reply it is handed. A reply therefore just serves as the moment to
 * read the prizes again. Each row centres its coin and text as one group and lays them out again
 * when the text changes.
 */
#include "app/view/tournament/PrizePage.h"

#include <algorithm>

#include "app/Assets.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/elements/SimpleStaticTextField.h"
#include "app/view/tournament/TournamentPanel.h"
#include "runtime/display/Image.h"

namespace app {

namespace {

std::shared_ptr<SimpleStaticTextField> regular(const std::string& text, double size) {
    auto t = std::make_shared<SimpleStaticTextField>(text, Assets::getInstance().getVectorFontSegoeRegularName(), false,
                                                     size, 0x0B2A6E, SimpleStaticTextField::Filters{}, "center");
    t->setTouchable(false);
    return t;
}

// Uses the object's present size, so text and scale must be final before the call. An object 40
// wide in a space of 160 starting at 80 goes to x = 140. Vertically the space starts at 0 of the
// parent.
void centreIn(rt::DisplayObject& o, double left, double width, double height) {
    o.setPosition(left + (width - o.width()) / 2, (height - o.height()) / 2);
}

}  // namespace

PrizeItem::PrizeItem(double width, const std::string& placeText, const std::string& prize) : mWidth(width) {
    auto p = regular(placeText, 24);
    centreIn(*p, 0, width / 3, HEIGHT);
    addChild(p);
    auto coins = std::make_shared<rt::Image>(Assets::getInstance().getCoinsTexture());
    // Scales the longer side to 28 and keeps the proportions: 56 by 42 becomes 28 by 21. A picture
    // of zero width is left unscaled, which avoids dividing by zero. place() reads the scaled
    // width, so this comes first.
    if (coins->width() > 0) coins->setScale(28 / std::max(coins->width(), coins->height()));
    coins->setTouchable(false);
    mCoins = coins;
    addChild(coins);
    // The 40 held back covers the coin (28) and the gap (6), so a text that fills the field still
    // leaves the group 6 narrower than the right two thirds.
    mPrize = std::make_shared<rt::TextField>(width * 2 / 3 - 40, HEIGHT, prize,
                                             Assets::getInstance().getBitmapSegoeFontName(), 24, 0x0B2A6E);
    mPrize->setName("prize");
    mPrize->setAutoScale(true);
    // place() puts the field's left edge 6 after the coin; with any other alignment the drawn text
    // would stand away from it.
    mPrize->setHAlign(rt::HAlign::Left);
    mPrize->setTouchable(false);
    addChild(mPrize);
    place();
}

void PrizeItem::setValues(const std::string& prize) {
    // Replies repeat while the page shows, and an unchanged prize needs neither new text nor a new
    // layout.
    if (prize == mPrize->text()) return;
    mPrize->setText(prize);
    place();
}

// Measures the drawn text, not the wider field. In a row 240 wide with a coin of 28 and a text of
// 60, the group is 94; the right part starts at 80 and has 66 to spare, so the coin goes to 113
// and the text to 147.
void PrizeItem::place() {
    // An empty prize counts as width 0 without asking for its bounds.
    const double textWidth = mPrize->text().empty() ? 0 : mPrize->textBounds().width;
    const double group = mCoins->width() + 6 + textWidth;
    const double left = mWidth / 3 + (mWidth * 2 / 3 - group) / 2;
    mCoins->setPosition(left, (HEIGHT - mCoins->height()) / 2);
    mPrize->setPosition(left + mCoins->width() + 6, 0);
}

// Both flags are false because the prizes come from the tournament and not from a rating list.
PrizePage::PrizePage(TournamentPanel& panel, TournamentPanelController& controller, const rt::Clock& clock)
    : CurrentTournamentPage(panel, controller, clock,
                            LanguageManager::getInstance().getTexts()->getTournamentPanelBackText(), false, false) {
    createContent();
    finishFrame();
}

void PrizePage::createContent() {
    const ILanguageTexts& texts = *LanguageManager::getInstance().getTexts();
    auto heading = std::make_shared<rt::Sprite>();
    heading->setName("heading");
    auto place = regular(texts.getTournamentPanelPlaceText(true), 20);
    centreIn(*place, 0, INNER_WIDTH / 3, 40);
    heading->addChild(place);
    auto prize = regular(texts.getTournamentPanelPrizeText(), 20);
    centreIn(*prize, INNER_WIDTH / 3, INNER_WIDTH * 2 / 3, 40);
    heading->addChild(prize);
    heading->setPosition(INNER_X, CONTENT_Y);
    addChild(heading);
    for (size_t i = 0; i < mRows.size(); ++i) {
        mRows[i] = std::make_shared<PrizeItem>(INNER_WIDTH, std::to_string(i + 1), "");
        mRows[i]->setName("prize" + std::to_string(i + 1));
        // The heading takes the first 40, so the rows start at 140, 200 and 260.
        mRows[i]->setPosition(INNER_X, CONTENT_Y + 40 + PrizeItem::HEIGHT * static_cast<double>(i));
        addChild(mRows[i]);
    }
}

// While the page is inactive or has no tournament the rows keep their last texts. Prize indexes
// count from 0, so the row for place 1 reads prize 0.
void PrizePage::setData(const rt::Value&) {
    const Tournament* live = getTournament();
    if (!mIsActive || !live) return;
    for (size_t i = 0; i < mRows.size(); ++i) mRows[i]->setValues(live->getPrize(static_cast<uint32_t>(i)));
}

void PrizePage::onClickNavigateButton() { mPanel.changePage(TournamentPanel::SELECT); }

}  // namespace app
