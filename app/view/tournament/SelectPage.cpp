/*
 * Offers three large buttons that turn the panel to the prizes, the leaders or the slots, while
 * the bottom button leads to the player's rating. Everything is built once in the constructor and
 * no reply changes it, since setData() is not overridden here. Each button draws its whole look
 * into one sprite, which becomes its skin. A trigger on a button asks the panel for the page
 * number stored with its listener.
 */
#include "app/view/tournament/SelectPage.h"

#include "app/Assets.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/elements/SimpleStaticTextField.h"
#include "app/view/tournament/TournamentPanel.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/Image.h"
#include "runtime/display/Quad.h"

namespace app {

SelectPageButton::SelectPageButton(double width, double height, const rt::TexturePtr& icon, const std::string& label) {
    auto skin = std::make_shared<rt::Sprite>();
    // The transparent area gives the skin the full button size, however little of it the icon and
    // the label cover.
    auto hit = std::make_shared<rt::Quad>(width, height, 0xFFFFFF);
    hit->setAlpha(0);
    skin->addChild(hit);
    auto topLine = std::make_shared<rt::Quad>(width, 1, 0x7A8FB8);
    skin->addChild(topLine);
    // Without an icon the label's room starts at this left margin of 8; with one it starts at the
    // icon's right edge.
    double iconRight = 8;
    if (icon) {
        auto image = std::make_shared<rt::Image>(icon);
        // Leaves at least 8 above and below, up to a side of 56: a button 60 high gets an icon of
        // 44, and one of 126.67 gets 56.
        const double side = std::min(height - 16, 56.0);
        image->setWidth(side);
        image->setHeight(side);
        image->setPosition(8, (height - side) / 2);
        skin->addChild(image);
        iconRight = 8 + side;
    }
    auto text =
        std::make_shared<SimpleStaticTextField>(label, Assets::getInstance().getVectorFontSegoeRegularName(), false, 20,
                                                0x0B2A6E, SimpleStaticTextField::Filters{}, "center");
    // With an icon of 56 the room is the width less 68, of which 4 is the margin at the right.
    const double room = width - iconRight - 4;
    // A long label is shrunk evenly: 200 wide in a room of 150 gets scale 0.75. This must come
    // before the positioning, which reads the scaled width and height.
    if (text->width() > room) text->setScale(room / text->width());
    text->setPosition(iconRight + (room - text->width()) / 2, (height - text->height()) / 2);
    skin->addChild(text);
    auto bottomLine = std::make_shared<rt::Quad>(width, 1, 0x7A8FB8);
    bottomLine->setY(height - 1);
    skin->addChild(bottomLine);
    setDefaultSkin(skin);
}

// Neither rating list is needed for the choices, hence the two false flags.
SelectPage::SelectPage(TournamentPanel& panel, TournamentPanelController& controller, const rt::Clock& clock)
    : CurrentTournamentPage(panel, controller, clock,
                            LanguageManager::getInstance().getTexts()->getTournamentPanelBackText(), false, false) {
    createContent();
    finishFrame();
}

void SelectPage::createContent() {
    const ILanguageTexts& texts = *LanguageManager::getInstance().getTexts();
    Assets& assets = Assets::getInstance();
    // Icons, labels, pages and names are matched by index, and getChoice() uses the same order.
    // Moving an entry in one array means moving it in all of them, or a button would open a page
    // other than the one it shows.
    const std::array<rt::TexturePtr, 3> icons = {assets.getTournamentPanelDollarTexture(),
                                                 assets.getTournamentPanelCupTexture(),
                                                 assets.getTournamentPanelRefreshTexture()};
    const std::array<std::string, 3> labels = {texts.getTournamentPanelAllPrizeLabel(),
                                               texts.getTournamentPanelLeadersLabel(),
                                               texts.getTournamentPanelAllSlotChangeLabel()};
    const std::array<int, 3> pages = {TournamentPanel::PRIZES, TournamentPanel::LEADERS, TournamentPanel::SLOTS};
    // A third of 380 is about 126.67, so the three buttons fill the content area from 100 to 480
    // without gaps.
    const double height = CONTENT_HEIGHT / 3;
    static const std::array<const char*, 3> names = {"prizesChoice", "leadersChoice", "slotsChoice"};
    for (size_t i = 0; i < 3; ++i) {
        auto button = std::make_shared<SelectPageButton>(INNER_WIDTH, height, icons[i], labels[i]);
        button->setName(names[i]);
        button->setPosition(INNER_X, CONTENT_Y + height * static_cast<double>(i));
        // Each listener needs its own copy of the number, because it runs after this function's
        // arrays and loop variable are gone.
        const int page = pages[i];
        mListeners[i] =
            rt::listen(*button, rt::DisplayEvents::TRIGGERED, [this, page](rt::Event&) { mPanel.changePage(page); });
        mChoices[i] = button;
        addChild(button);
    }
}

// The rating page's bottom button leads here and this one leads back, so the two form a pair; the
// three chosen pages also return here.
void SelectPage::onClickNavigateButton() { mPanel.changePage(TournamentPanel::MY_RATING); }

}  // namespace app
