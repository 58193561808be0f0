/*
 * Shows the tournament's slots as a scrolling list of picture tiles with their number below, and
 * passes a chosen one to the controller. setTournament() empties the page and then adds one
 * converted id and one list item per slot, in the same order. That shared order is what lets
 * onSelect() turn a row index into a slot id, so the two must be filled and cleared together. The
 * tiles are made at once for every slot, and rating replies play no part here.
 */
#include "app/view/tournament/SlotsPage.h"

#include "app/Assets.h"
#include "app/controller/SlotsPanelController.h"
#include "app/controller/TournamentPanelController.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/tournament/TournamentPanel.h"
#include "app/view/zantrova/lobby/SlotImagesManager.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Scale9Image.h"
#include "runtime/kit/DefaultListItemRenderer.h"
#include "runtime/kit/KitEvents.h"
#include "runtime/kit/ListCollection.h"
#include "runtime/kit/VerticalLayout.h"

namespace app {

SelectSlotImage::SelectSlotImage(int32_t slot, SlotImagesManager* manager) : mSlot(slot) {
    // The tile takes no touches itself; a choice is noticed through the list's change event.
    setTouchable(false);
    // Without a manager, or for an id it doesn't accept, the tile stays empty, without even a
    // frame. Its row is still in the list, so the indexes keep matching.
    if (!manager || !manager->isValidGameId(slot)) return;
    if (rt::DisplayObjectPtr banner = manager->createSlotImage(slot, this)) {
        // The banner is inset by 3 on each side, and the frame is added after it to lie over its
        // edges.
        banner->setPosition(3, 3);
        banner->setWidth(WIDTH - 6);
        banner->setHeight(HEIGHT - 6);
        addChild(banner);
    }
    if (const rt::TexturePtr frame = Assets::getInstance().getSlotFrameTexture()) {
        // The 1 by 1 middle at (6, 6) is the part that stretches, so the frame's corners keep
        // their size on a tile of any size.
        auto image = std::make_shared<rt::Scale9Image>(frame, rt::Rect(6, 6, 1, 1));
        image->setName("frame");
        image->setWidth(WIDTH);
        image->setHeight(HEIGHT);
        addChild(image);
    }
    // Flattened last, when all children are in place. The two callbacks below lift this while the
    // picture changes and restore it afterwards.
    flatten();
}

void SelectSlotImage::onBeginChangeSlotImageState() { unflatten(); }

void SelectSlotImage::onEndChangeSlotImageState() {
    // A tile that is off the stage when its picture changes stays unflattened.
    if (isOnStage()) flatten();
}

SlotsPage::SlotsPage(TournamentPanel& panel, TournamentPanelController& controller, const rt::Clock& clock,
                     SlotImagesManager* slotImagesManager)
    : CurrentTournamentPage(panel, controller, clock,
                            LanguageManager::getInstance().getTexts()->getTournamentPanelBackText(), false, false),
      mSlotImageManager(slotImagesManager) {
    createContent();
    finishFrame();
}

void SlotsPage::createContent() {
    constexpr double COUNT_HEIGHT = 36;
    mList = std::make_shared<rt::List>();
    mList->setName("slotsList");
    // The list gets 344 of the 380; the count text takes the 36 below it, starting at 444, where
    // the line is drawn.
    mList->setSize(INNER_WIDTH, CONTENT_HEIGHT - COUNT_HEIGHT);
    mList->setPosition(INNER_X, CONTENT_Y);
    auto layout = std::make_shared<rt::VerticalLayout>();
    layout->setGap(8);
    layout->setPadding(6, 0, 6, 0);
    layout->setHorizontalAlign(rt::VerticalLayout::HorizontalAlign::Center);
    mList->setLayout(layout);
    mList->setHorizontalScrollPolicy(rt::Scroller::ScrollPolicy::Off);
    mList->setItemRendererFactory([] {
        auto renderer = std::make_shared<rt::DefaultListItemRenderer>();
        // Without padding the row adds no border of its own, and the gaps between tiles come from
        // the layout alone.
        renderer->setPadding(0);
        return renderer;
    });
    mChangeListener = rt::listen(*mList, rt::KitEvents::CHANGE, [this](rt::Event&) { onSelect(); });
    addChild(mList);
    auto line = std::make_shared<rt::Quad>(INNER_WIDTH, 1, 0x7A8FB8);
    line->setPosition(INNER_X, CONTENT_Y + CONTENT_HEIGHT - COUNT_HEIGHT);
    line->setTouchable(false);
    addChild(line);
    mListTextField = std::make_shared<rt::TextField>(INNER_WIDTH, COUNT_HEIGHT, "",
                                                     Assets::getInstance().getBitmapSegoeFontName(), 22, 0x0B2A6E);
    mListTextField->setName("countText");
    mListTextField->setTouchable(false);
    mListTextField->setPosition(INNER_X, CONTENT_Y + CONTENT_HEIGHT - COUNT_HEIGHT);
    addChild(mListTextField);
}

// Clearing comes first, or the new ids would be appended to the old ones and the row indexes would
// point to the wrong slots. Without a tournament the list stays empty and the text shows a count
// of 0.
void SlotsPage::setTournament(std::shared_ptr<Tournament> tournament) {
    CurrentTournamentPage::setTournament(tournament);
    clearData();
    std::vector<rt::ListItemPtr> items;
    if (tournament) {
        for (int32_t serverId : tournament->getSlots()) {
            // The tournament gives server ids; the tile and goToSlot() both get the converted id.
            // A slot listed twice gives two rows.
            const int32_t slot = SlotsPanelController::convertSlotIdToZantrogaSlotId(std::to_string(serverId));
            mSlotsIds.push_back(slot);
            auto item = std::make_shared<rt::ListItem>();
            item->accessory = std::make_shared<SelectSlotImage>(slot, mSlotImageManager);
            items.push_back(std::move(item));
        }
    }
    // Taken before the items are moved into the collection. The word after the number is chosen by
    // the same count.
    const auto count = static_cast<uint32_t>(items.size());
    mList->setDataProvider(std::make_shared<rt::ListCollection>(std::move(items)));
    mListTextField->setText(std::to_string(count) + " " +
                            LanguageManager::getInstance().getTexts()->getSlotParadigm(count));
}

void SlotsPage::onSelect() {
    const int index = mList->selectedIndex();
    // Index -1 means nothing is selected, as after the reset at the end, so a change event for
    // that reset does nothing.
    if (index < 0) return;
    if (static_cast<size_t>(index) < mSlotsIds.size()) mController.goToSlot(mSlotsIds[static_cast<size_t>(index)]);
    // The same tile can be tapped again.
    mList->setSelectedIndex(-1);
}

void SlotsPage::clearData() {
    // The tiles are removed from the rows that show them before the list gets its empty
    // collection. Items without a tile are skipped, and so is the whole step when the list has no
    // data yet.
    if (const auto& data = mList->dataProvider()) {
        for (const auto& item : data->items())
            if (item && item->accessory) item->accessory->removeFromParent(true);
    }
    mList->setDataProvider(std::make_shared<rt::ListCollection>());
    // With the ids gone, an index left from the old rows fails the range check in onSelect().
    mSlotsIds.clear();
}

void SlotsPage::onClickNavigateButton() { mPanel.changePage(TournamentPanel::SELECT); }

}  // namespace app
