#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "app/view/tournament/CurrentTournamentPage.h"
#include "app/view/zantrova/lobby/IOnChangeDownloadSlotImageState.h"
#include "runtime/core/Lifetime.h"
#include "runtime/display/TextField.h"
#include "runtime/kit/List.h"

namespace app {

class SlotImagesManager;

// One slot's tile: its banner (which shows whether a downloadable machine is stored, and
// changes while it downloads) under the slot frame, drawn as one cached picture; empty for a
// slot the slot host does not know.
class SelectSlotImage : public rt::Sprite, public IOnChangeDownloadSlotImageState {
public:
    static constexpr double WIDTH = 143;
    static constexpr double HEIGHT = 108;

    SelectSlotImage(int32_t slot, SlotImagesManager* manager);
    int32_t getSlot() const { return mSlot; }
    bool isEmpty() const { return numChildren() == 0; }
    void onBeginChangeSlotImageState() override;
    void onEndChangeSlotImageState() override;

private:
    int32_t mSlot;
};

// The slots that count for the running tournament; a tap starts one.
class SlotsPage : public CurrentTournamentPage {
public:
    SlotsPage(TournamentPanel& panel, TournamentPanelController& controller, const rt::Clock& clock,
              SlotImagesManager* slotImagesManager);

    void setTournament(std::shared_ptr<Tournament> tournament) override;
    void clearData() override;

    rt::List& getList() const { return *mList; }
    const std::vector<int32_t>& getSlotsIds() const { return mSlotsIds; }
    const rt::TextField* getCountText() const { return mListTextField.get(); }

protected:
    void createContent() override;
    void onClickNavigateButton() override;

private:
    void onSelect();

    SlotImagesManager* mSlotImageManager;
    std::shared_ptr<rt::List> mList;
    std::shared_ptr<rt::TextField> mListTextField;
    std::vector<int32_t> mSlotsIds;
    rt::Subscription mChangeListener;
};

}  // namespace app
