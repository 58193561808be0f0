/*
 * Fills three fixed views with the leaders found in a rating reply. The views are built once in
 * the constructor; after that each reply is turned into a list by the controller, and each view
 * gets a pointer to its player, or null when the list is too short. A view remembers the address
 * of the photo it last took, so repeated replies about the same player leave the photo control
 * alone. Clearing the page drops the photo controls and that memory but leaves the names and
 * rating texts standing until the next reply.
 */
#include "app/view/tournament/LeadersPage.h"

#include <algorithm>
#include <cctype>

#include "app/Assets.h"
#include "app/controller/TournamentPanelController.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/elements/AvatarLoader.h"
#include "app/view/tournament/MyRatingPage.h"
#include "app/view/tournament/TournamentPanel.h"
#include "app/view/tournament/UserInfoText.h"
#include "runtime/display/Image.h"
#include "runtime/display/Quad.h"

namespace app {

namespace {

// Side of the medal frame. The photo inside it is 0.56 of this, 35.84, and starts 0.22 of it from
// the left, which centres it across the medal.
constexpr double PHOTO = 64;
constexpr double PHOTO_Y = 44;

}  // namespace

// For a position outside 0 to 2 just the transparent area is made. The text fields and the loader
// then stay null, so clean() and setUser() test mBuilt before touching them.
TopUserView::TopUserView(int position) : mPosition(position), mBuilt(position >= 0 && position <= 2) {
    setTouchable(false);
    // The same size whatever it shows.
    auto area = std::make_shared<rt::Quad>(BaseTournamentPage::INNER_WIDTH, HEIGHT, 0xFFFFFF);
    area->setAlpha(0);
    addChild(area);
    if (!mBuilt) return;
    mNameTextField = std::make_shared<rt::TextField>(BaseTournamentPage::INNER_WIDTH - 12, 34, "",
                                                     Assets::getInstance().getBitmapSegoeFontName(), 24, 0x0B2A6E);
    mNameTextField->setName("name");
    mNameTextField->setAutoScale(true);
    mNameTextField->setPosition(6, 6);
    addChild(mNameTextField);
    const int32_t place = mPosition + 1;
    auto frame = std::make_shared<rt::Image>(MyRatingPage::placeFrame(place));
    frame->setName("medal");
    frame->setSize(PHOTO, PHOTO);
    frame->setPosition(8, PHOTO_Y);
    addChild(frame);
    // Called between adding the medal and adding the rating text: with no loader yet, clean()
    // appends the first one at index 3, directly above the medal.
    clean();
    mValuesTextField = std::make_shared<UserInfoText>(BaseTournamentPage::INNER_WIDTH - PHOTO - 20, PHOTO, "",
                                                      MyRatingPage::placeColour(place));
    mValuesTextField->setName("ratingText");
    mValuesTextField->setPosition(8 + PHOTO + 6, PHOTO_Y);
    addChild(mValuesTextField);
    if (mPosition < 2) {
        auto line = std::make_shared<rt::Quad>(BaseTournamentPage::INNER_WIDTH, 1, 0x7A8FB8);
        line->setY(HEIGHT - 1);
        addChild(line);
    }
}

void TopUserView::clean() {
    if (!mBuilt) return;
    // The index is read before the old loader is removed, so its replacement lands in the same
    // layer, above the medal and below the rating text.
    const int index = mLoader ? getChildIndex(mLoader.get()) : numChildren();
    if (mLoader) mLoader->removeFromParent(true);
    mLoader = std::make_shared<AvatarLoader>();
    mLoader->setName("photo");
    // On the medal's face (our medal pictures are solid).
    mLoader->setSize(PHOTO * 0.56, PHOTO * 0.56);
    mLoader->setPosition(8 + PHOTO * 0.22, PHOTO_Y + PHOTO * 0.1);
    addChildAt(mLoader, std::min(index, numChildren()));
    // No remembered address differs from every address, even an empty one, so the next setUser()
    // sets the photo up again.
    mUrlPhoto.reset();
}

// Hiding the view keeps its loader and remembered address, so the same player can come back
// without a new photo load.
void TopUserView::setUser(const UserInRating* user) {
    if (!mBuilt || !user) {
        setVisible(false);
        return;
    }
    setVisible(true);
    // A name that spells "false" in any letter case counts as no name, just like an empty one; the
    // default name and the user id are shown instead. The unsigned char matters because tolower()
    // is undefined for negative values.
    std::string lower = user->getName();
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string name =
        user->getName().empty() || lower == "false"
            ? LanguageManager::getInstance().getTexts()->getUserDefaultName() + " " + user->getUserId()
            : user->getName();
    if (name != mNameTextField->text()) mNameTextField->setText(name);
    // An empty address is remembered too: the first such player gets a blank loader, and later
    // replies with the same empty address don't replace it.
    if (!mUrlPhoto || *mUrlPhoto != user->getPhotoUrl()) {
        clean();
        if (!user->getPhotoUrl().empty()) mLoader->setSource(user->getPhotoUrl());
        mUrlPhoto = user->getPhotoUrl();
    }
    mValuesTextField->setText(TournamentPanelController::getUserRatingText(user));
}

LeadersPage::LeadersPage(TournamentPanel& panel, TournamentPanelController& controller, const rt::Clock& clock)
    : CurrentTournamentPage(panel, controller, clock,
                            LanguageManager::getInstance().getTexts()->getTournamentPanelBackText(), false, true) {
    // Built here and not in the base constructor, where a virtual call would not reach this
    // class's createContent().
    createContent();
    finishFrame();
}

void LeadersPage::createContent() {
    for (size_t i = 0; i < mUsers.size(); ++i) {
        mUsers[i] = std::make_shared<TopUserView>(static_cast<int>(i));
        mUsers[i]->setName("leader" + std::to_string(i));
        // The views start at 100, 226 and 352, and the last ends at 478, inside the content area
        // that ends at 480.
        mUsers[i]->setPosition(INNER_X, CONTENT_Y + TopUserView::HEIGHT * static_cast<double>(i));
        addChild(mUsers[i]);
    }
}

// A null reply leaves the leaders as they are. A reply with two players fills views 0 and 1 and
// hides view 2. The pointers lead into the local list, so they hold just for the duration of
// setUser().
void LeadersPage::setData(const rt::Value& reply) {
    if (reply.isNull()) return;
    const std::vector<UserInRating> top = mController.getTopRating(reply);
    for (size_t i = 0; i < mUsers.size(); ++i) mUsers[i]->setUser(i < top.size() ? &top[i] : nullptr);
}

void LeadersPage::clearData() {
    for (auto& view : mUsers) view->clean();
}

void LeadersPage::onClickNavigateButton() { mPanel.changePage(TournamentPanel::SELECT); }

}  // namespace app
