/*
 * Shows the rating as a scrolling list and decides, for each new reply, whether to follow the
 * player's row or stay where the list was scrolled to. setData() first compares the current scroll
 * position with the player's place in the previous reply, then builds the rows, picks the target
 * position and replaces the list's data. The scroll listener writes the kept position on every
 * scroll, including those caused by new data, so setData() saves that value before the replacement
 * and puts it back afterwards. The row renderer draws whatever a row's data holds, and the place
 * frames and colours are shared with the leaders' views.
 */
#include "app/view/tournament/MyRatingPage.h"

#include <algorithm>
#include <cmath>

#include "app/Assets.h"
#include "app/controller/TournamentPanelController.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/elements/AvatarLoader.h"
#include "app/view/tournament/TournamentPanel.h"
#include "app/view/tournament/UserInfoText.h"
#include "runtime/display/Image.h"
#include "runtime/display/Quad.h"
#include "runtime/kit/KitEvents.h"
#include "runtime/kit/ListCollection.h"
#include "runtime/kit/VerticalLayout.h"

namespace app {

namespace {

constexpr double RATING_PHOTO = 60;
// The medal's face, where the photo goes.
constexpr double PHOTO_FACE = 34;
// The face is centred across the medal (13 + 34 + 13 = 60) but sits high on it, 6 from the top and
// 20 from the bottom.
constexpr double PHOTO_FACE_X = 13;
constexpr double PHOTO_FACE_Y = 6;
constexpr uint32_t LINE_COLOUR = 0x7A8FB8;
constexpr uint32_t HIGHLIGHT_COLOUR = 0xFFE9A0;

}  // namespace

void UsersListItemRenderer::commitData() {
    // Clearing comes before the checks, so a row that loses its item, or gets one without a usable
    // size, ends up blank and doesn't keep old content.
    removeChildren(0, -1, true);
    const rt::ListItemPtr& item = data();
    const RatingRowData* row = item ? item->dataAs<RatingRowData>() : nullptr;
    if (!row || row->w <= 0 || row->h <= 0) return;
    setSize(row->w, row->h);
    auto top = std::make_shared<rt::Quad>(row->w, 1, LINE_COLOUR);
    addChild(top);
    if (row->highlight) {
        // The highlight is added after the top line, so it must leave the edges free: in a row 75
        // high it covers 1 to 74, between the two lines.
        auto bg = std::make_shared<rt::Quad>(row->w, row->h - 2, HIGHLIGHT_COLOUR);
        bg->setName("highlight");
        bg->setY(1);
        addChild(bg);
    }
    const double photoY = (row->h - RATING_PHOTO) / 2;
    // Text starts at 8 in a row without a place frame and at 74 (8 + 60 + 6) beside one; its width
    // shrinks to match.
    double textX = 8;
    if (row->photoBg) {
        // Our medal pictures are solid: the photo sits on the medal's face.
        auto frame = std::make_shared<rt::Image>(row->photoBg);
        frame->setName("placeFrame");
        frame->setSize(RATING_PHOTO, RATING_PHOTO);
        frame->setPosition(8, photoY);
        addChild(frame);
        auto photo = std::make_shared<AvatarLoader>();
        photo->setName("photo");
        photo->setSize(PHOTO_FACE, PHOTO_FACE);
        photo->setPosition(8 + PHOTO_FACE_X, photoY + PHOTO_FACE_Y);
        photo->setSource(row->photoUrl.empty() ? std::nullopt : std::optional<std::string>(row->photoUrl));
        addChild(photo);
        textX = 8 + RATING_PHOTO + 6;
    }
    if (!row->text.empty()) {
        auto text = std::make_shared<UserInfoText>(row->w - textX - 4, row->h - 10, row->text, row->textColor);
        text->setName("ratingText");
        text->setPosition(textX, 5);
        addChild(text);
    }
    auto bottom = std::make_shared<rt::Quad>(row->w, 1, LINE_COLOUR);
    bottom->setY(row->h - 1);
    addChild(bottom);
}

MyRatingPage::MyRatingPage(TournamentPanel& panel, TournamentPanelController& controller, const rt::Clock& clock)
    : CurrentTournamentPage(panel, controller, clock,
                            LanguageManager::getInstance().getTexts()->getTournamentPanelMoreText(), true, false) {
    // The base constructor can't call this class's override, so the list is made here; the later
    // methods use mList without a null check.
    createContent();
    finishFrame();
}

void MyRatingPage::createContent() {
    mList = std::make_shared<rt::List>();
    mList->setName("ratingList");
    mList->setSize(INNER_WIDTH, LIST_HEIGHT);
    mList->setPosition(INNER_X, CONTENT_Y);
    auto layout = std::make_shared<rt::VerticalLayout>();
    layout->setGap(0);
    mList->setLayout(layout);
    mList->setTypicalItemSize(INNER_WIDTH, ROW_HEIGHT);
    mList->setHorizontalScrollPolicy(rt::Scroller::ScrollPolicy::Off);
    mList->setIsSelectable(false);
    mList->setItemRendererFactory([] { return std::make_shared<UsersListItemRenderer>(); });
    // This also fires when code moves the list, so the kept position alone doesn't prove that the
    // player scrolled.
    mScrollListener = rt::listen(*mList, rt::KitEvents::SCROLL, [this](rt::Event&) {
        mIsUserScrollPosition = static_cast<int32_t>(std::lround(mList->verticalScrollPosition()));
    });
    addChild(mList);
}

// With 20 rows, k = 10 gives 7 rows down, 525; k = 18 is near the end and gives 15 rows, 1125; k
// up to 3 gives 0. In a list shorter than five rows n - 5 is negative, and the max() turns it into
// 0. An unknown index or an empty list also gives 0.
double MyRatingPage::playerScrollPosition(int32_t k, int32_t n) {
    if (k <= 0 || n <= 0) return 0;
    int32_t top = 0;
    if (k + 5 > n) {
        top = n - 5;
    } else if (k > 3) {
        top = k - 3;
    }
    return ROW_HEIGHT * std::max(0, top);
}

// Near means less than half the list's height, 190. For a player position of 525, anything
// strictly between 335 and 715 counts as looking at the player.
bool MyRatingPage::looksAtPlayer(double position, double playerPosition) const {
    return playerPosition >= 0 && std::fabs(position - playerPosition) < LIST_HEIGHT / 2;
}

rt::TexturePtr MyRatingPage::placeFrame(int32_t place) {
    Assets& assets = Assets::getInstance();
    switch (place) {
        case 1: return assets.getTournamentPanelGoldPlayerTexture();
        case 2: return assets.getTournamentPanelSilverPlayerTexture();
        case 3: return assets.getTournamentPanelBronzePlayerTexture();
        default: return assets.getTournamentPanelDefaultPlayerTexture();
    }
}

// Place 2 has no case of its own: it shares the default colour with the places from 4 on, though
// placeFrame() gives it its own frame.
uint32_t MyRatingPage::placeColour(int32_t place) {
    switch (place) {
        case 1: return 0x832B00;
        case 3: return 0x5D1F08;
        default: return 0x000B4A;
    }
}

void MyRatingPage::setTournament(std::shared_ptr<Tournament> tournament) {
    CurrentTournamentPage::setTournament(tournament);
    // -1 means no kept position, so the first reply for this tournament goes to the player's row
    // and not to where the last list stood.
    mIsUserScrollPosition = -1;
    if (mIsActive && tournament) refreshData();
}

void MyRatingPage::setData(const rt::Value& reply) {
    if (reply.isNull()) return;
    // Must run before the list and mLastIndex change, as it asks whether the view was on the
    // player in the old rows. With no earlier rows the player's position counts as 0.
    mIsMyPositionViewInLastData =
        looksAtPlayer(mList->verticalScrollPosition(), playerScrollPosition(mLastIndex, mLastRows));
    const std::vector<UserInRating> users = mController.getMyRating(reply);
    const std::string me = mController.getMyId();
    std::vector<rt::ListItemPtr> items;
    for (const auto& user : users) {
        auto item = std::make_shared<rt::ListItem>();
        RatingRowData row;
        row.w = INNER_WIDTH;
        row.h = ROW_HEIGHT;
        // Without the empty check, an unknown own id would highlight rows whose user id is empty
        // too.
        row.highlight = !me.empty() && user.getUserId() == me;
        row.photoBg = placeFrame(user.getRank());
        row.photoUrl = user.getPhotoUrl();
        row.text = TournamentPanelController::getUserRatingText(user);
        row.textColor = placeColour(user.getRank());
        item->data = row;
        items.push_back(std::move(item));
    }
    // Counted now because the items are moved into the collection further down.
    const auto rows = static_cast<int32_t>(items.size());
    const int32_t index = mController.getMyIndexInRating();
    const double player = playerScrollPosition(index, rows);
    double target = player;
    // Read before the new rows move the list.
    int32_t kept = mIsUserScrollPosition;
    // The old position stays if the view had left the player, or if it still shows the player's
    // new place. From 525, a move of the player to 675 keeps 525 (150 away), while a move to 825
    // is followed (300 away).
    if (kept >= 0) {
        if (!mIsMyPositionViewInLastData || looksAtPlayer(kept, player)) {
            target = kept;
        } else {
            kept = -1;
        }
    }
    mList->setDataProvider(std::make_shared<rt::ListCollection>(std::move(items)));
    mIsUserScrollPosition = kept;
    const double content = ROW_HEIGHT * rows;
    // The last reachable position is the content height less the list height. Twenty rows are 1500
    // high, so a target of 1125 becomes 1120; five rows are 375 high and fit, so the list stays at
    // 0.
    const double position = content <= LIST_HEIGHT ? 0 : std::min(target, content - LIST_HEIGHT);
    mList->setVerticalScrollPosition(position);
    // Stores where the list really ended up. From here on the kept position is set even if nobody
    // scrolled, which is why the test for looking at the player is needed next time.
    mIsUserScrollPosition = static_cast<int32_t>(std::lround(mList->verticalScrollPosition()));
    mLastIndex = index;
    mLastRows = rows;
}

void MyRatingPage::clearData() {
    mList->setDataProvider(std::make_shared<rt::ListCollection>());
    // These values put the remembered player position at 0, as before the first reply.
    mLastIndex = -1;
    mLastRows = 0;
}

void MyRatingPage::onClickNavigateButton() { mPanel.changePage(TournamentPanel::SELECT); }

}  // namespace app
