/*
 * Maps server slot ids and titles to host ids by position in two parallel lists, and picks the
 * help tip for the menu. getHelpText asks chooseTip again and again until a tip suits the lobby;
 * chooseTip takes the menu message or, without message and offers, a tip from nextBuiltInTip. That
 * last step moves an index on in LocalDataManager, so a tip request can change stored state
 * although these methods are const.
 */
#include "app/controller/SlotsPanelController.h"

#include <limits>
#include <utility>

#include "app/LocalDataManager.h"
#include "app/localisation/LanguageManager.h"
#include "app/localisation/LinkAction.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {

constexpr const char* kSlotsPanelTrace = "SlotsPanelController";

// A tip without an action matches no id; the null test has to come before getId.
bool hasAction(const HelpText& tip, const char* id) { return tip.getAction() && tip.getAction()->getId() == id; }

int32_t indexOf(const std::array<std::string_view, 16>& list, std::string_view text) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == text) return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace

SlotsPanelController::SlotsPanelController(const ISlotsPanelGameController& gameController,
                                           std::shared_ptr<const ILanguageTexts> texts)
    : mGameController(gameController), mTexts(std::move(texts)) {}

int32_t SlotsPanelController::convertSlotIdToZantrogaSlotId(std::string_view serverId) {
    return indexOf(SLOTS_IDS, serverId);
}

// Goes through the host id, since both lists share positions: "2" is at position 6 of SLOTS_IDS,
// and position 6 of SLOTS_NAMES is "Quasmo".
std::string SlotsPanelController::convertSlotIdToZantrovaName(std::string_view serverId) {
    const int32_t host = convertSlotIdToZantrogaSlotId(serverId);
    // The sign test must precede the cast, because -1 as size_t would index far past the array.
    return host < 0 ? std::string() : std::string(SLOTS_NAMES[static_cast<size_t>(host)]);
}

int32_t SlotsPanelController::convertSlotNameToZantrovaSlotId(const rt::Value& entry) {
    const auto* name = entry.get("name").stringPtr();
    return name == nullptr ? -1 : indexOf(SLOTS_NAMES, *name);
}

int32_t SlotsPanelController::convertSlotNameToZantrovaSlotId(const SlotData* entry) {
    return entry == nullptr ? -1 : indexOf(SLOTS_NAMES, entry->name);
}

// The manager is asked on each call rather than once, so a text set that it gets later is still
// picked up.
std::shared_ptr<const ILanguageTexts> SlotsPanelController::texts() const {
    return mTexts ? mTexts : LanguageManager::getInstance().getTexts();
}

HelpText SlotsPanelController::nextBuiltInTip() const {
    const auto set = texts();
    // Leaving before the index is touched means that no tip is used up while there are no texts.
    if (!set) {
        rt::traceWarning(kSlotsPanelTrace, "no text set yet; no tip");
        return HelpText();
    }
    const rt::Value stored = LocalDataManager::load(LocalDataManager::HELP_ID);
    // Starting from -1 makes the first tip index 0 after the increment below; a stored 4 gives 5.
    int32_t index = -1;
    if (stored.isNumeric()) {
        index = stored.asIntClamped(-1);
    } else if (!stored.isNull()) {
        rt::traceWarning(kSlotsPanelTrace, "stored tip index is not a whole number; starting over");
    }
    // At the top of the range the tips start over rather than wrap into negative indexes.
    index = index == std::numeric_limits<int32_t>::max() ? 0 : index + 1;
    LocalDataManager::save(LocalDataManager::HELP_ID, rt::Value(index));
    return set->getHelpText(index);
}

HelpText SlotsPanelController::chooseTip(bool& builtIn) const {
    builtIn = false;
    HelpText tip;
    const MenuMessage* message = mGameController.getMenuMessage();
    // With offers but no message neither branch runs, and the tip stays a default HelpText.
    if (!mGameController.hasOffers() && message == nullptr) {
        tip = nextBuiltInTip();
        builtIn = true;
    } else if (message != nullptr) {
        tip = message->getText();
    }
    if (!tip.getButtonText().empty()) {
        const auto& auth = mGameController.getUserAuth();
        const bool loggedInSocially = auth && !auth->isGuest();
        // Rebuilding the tip from id and text alone drops its button. This happens when a player
        // with a non-guest login is asked to connect, or when the tip fails isValidate; a guest
        // keeps a valid connect button.
        if ((hasAction(tip, LinkAction::SOCIAL_CONNECT) && loggedInSocially) || !tip.isValidate()) {
            tip = HelpText(tip.getId(), tip.getText());
        }
    }
    return tip;
}

HelpText SlotsPanelController::getHelpText() const {
    const bool wheel = mGameController.hasWheel();
    for (int choice = 0; choice < MAX_TIP_CHOICES; ++choice) {
        bool builtIn = false;
        HelpText tip = chooseTip(builtIn);
        if (wheel || !hasAction(tip, LinkAction::VIEW_ONLY_WHEEL)) return tip;
        // The menu message stays in force until its seconds run out: choosing again would find
        // it again. It is shown, but without a button that leads to a wheel that is not there.
        if (!builtIn) return HelpText(tip.getId(), tip.getText());
    }
    // Reached after 64 built-in wheel tips in a row; each has advanced the stored index, so the
    // next request goes on from there.
    rt::traceWarning(kSlotsPanelTrace, "only wheel tips and no wheel; no tip");
    return HelpText();
}

}  // namespace app
