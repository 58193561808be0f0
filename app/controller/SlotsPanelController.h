#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/controller/ISlotsPanelGameController.h"
#include "app/domain/SlotData.h"
#include "app/localisation/HelpText.h"
#include "app/localisation/ILanguageTexts.h"
#include "runtime/value/Value.h"

namespace app {

// The table of the sixteen machines, joining each host id (the position in both lists) to its
// title and its server slot id, the conversions between them, and the choice of the help tip
// that the menu shows under the slot list.
class SlotsPanelController {
public:
    static constexpr std::array<std::string_view, 16> SLOTS_NAMES = {
        "Bramblo", "Bramblo 2", "Tazzeli", "Tazzeli 2", "Vorrick",  "Pellidor", "Quasmo",   "Quasmo 2",
        "Doruvel", "Mirrowin",  "Skarnel", "Skarnel 2", "Ostravin", "Zelpaton", "Cindravo", "Cindravo 2"};
    static constexpr std::array<std::string_view, 16> SLOTS_IDS = {"1",  "5",  "6", "7",  "8",  "9",  "2", "10",
                                                                   "11", "12", "3", "13", "14", "15", "4", "16"};
    // Consecutive wheel-only tips passed over before the choice gives up (a text set that
    // holds nothing else would otherwise be asked for ever).
    static constexpr int MAX_TIP_CHOICES = 64;

    // The texts come from the language manager; a test may give a text set of its own.
    explicit SlotsPanelController(const ISlotsPanelGameController& gameController,
                                  std::shared_ptr<const ILanguageTexts> texts = nullptr);

    // The host id of a server slot id, -1 when it is unknown; the text must match exactly
    // ("014" is unknown).
    static int32_t convertSlotIdToZantrogaSlotId(std::string_view serverId);
    // The title of a server slot id, "" when it is unknown.
    static std::string convertSlotIdToZantrovaName(std::string_view serverId);
    // The host id of an entry's "name" (a slot entry, a tournament-history entry), -1 when
    // the entry or its name is absent or the title is unknown; case counts.
    static int32_t convertSlotNameToZantrovaSlotId(const rt::Value& entry);
    static int32_t convertSlotNameToZantrovaSlotId(const SlotData* entry);

    // The tip for the menu to show now: the server's menu message while one is in force, else
    // (without offers) the next built-in tip, whose index is kept under "help_id". Wheel-only
    // tips are passed over while the lobby has no wheel; a wheel-only menu message is then
    // shown without its button.
    HelpText getHelpText() const;
    bool isInit() const { return mGameController.isInitUser(); }

private:
    // One choice of steps 1 to 4; builtIn tells whether the tip came from the text set.
    HelpText chooseTip(bool& builtIn) const;
    HelpText nextBuiltInTip() const;
    std::shared_ptr<const ILanguageTexts> texts() const;

    const ISlotsPanelGameController& mGameController;
    std::shared_ptr<const ILanguageTexts> mTexts;
};

}  // namespace app
