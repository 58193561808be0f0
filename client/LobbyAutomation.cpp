/*
 * Serves the automation commands that read or steer the whole client, and hands the display
 * commands to mDisplay. The object can work before the application object exists: background,
 * foreground and quit need only the platform side, while start_slot is refused and state gives a
 * placeholder until attach() is called. A state request gathers its values from the root view, its
 * controller, the windows manager and the slot host into one map, with lobby() filling the nested
 * part. Nothing is cached, so each answer shows the moment it was asked.
 */
#include "client/LobbyAutomation.h"

#include "app/controller/GameController.h"
#include "app/controller/SlotsPanelController.h"
#include "app/slots/frame/GameShell.h"
#include "app/view/MainPanelView.h"
#include "app/view/Velmorin.h"
#include "app/view/windows/AbstractWindow.h"
#include "app/view/windows/WindowsManager.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "runtime/core/Application.h"
#include "runtime/device/Settings.h"
#include "runtime/services/DesktopNotifications.h"

#include <type_traits>

namespace client {

using rt::Value;
using Refusal = rt::AutomationChannel::CommandError;

namespace {

// Whole numbers of any width, as the JSON reader would read them back.
template <class T>
Value number(T v) {
    // The signed and unsigned paths keep the value intact: an unsigned 3000000000 stays positive
    // and a signed -1 stays -1 instead of wrapping to a huge number. T should be an integer type,
    // since the cast would cut off a fraction.
    if constexpr (std::is_unsigned_v<T>) return Value::fromInteger(static_cast<uint64_t>(v));
    else return Value::fromInteger(static_cast<int64_t>(v));
}

}  // namespace

// Delegates to the constructor that needs only the platform application, then attaches, so both
// ways of starting up share one path.
LobbyAutomation::LobbyAutomation(app::Velmorin& application, std::function<void()> quit,
                                 std::filesystem::path snapshotDir)
    : LobbyAutomation(application.application(), std::move(quit), std::move(snapshotDir)) {
    attach(application);
}

void LobbyAutomation::attach(app::Velmorin& application) {
    mApplication = &application;
    // mDisplay keeps its own pointer, so both must be set together or the display commands would
    // go on refusing.
    mDisplay.attach(application);
}

std::filesystem::path LobbyAutomation::snapshotDirectory(const rt::Settings& settings) {
    const std::string configured = settings.getString("automation.snapshot_dir");
    // Only the path is chosen here; the directory is not created.
    if (!configured.empty()) return configured;
    return settings.storageDir() / "snapshots";
}

// The handlers capture this, so the object must outlive their use by the channel.
void LobbyAutomation::registerCommands(rt::AutomationChannel& channel) {
    channel.addCommand("state", [this](const Value&, const Value& answer) {
        const Value s = state();  // kept: the loop reads its map
        for (const auto& [key, value] : *s.map()) answer.set(key, value);
    });
    channel.addCommand("deactivate", [this](const Value&, const Value&) {
        // A repeated request is refused rather than ignored, so the caller learns that no
        // transition took place. The same holds for "activate", and both work while the
        // application is still loading.
        if (!mPlatform.active()) throw Refusal("the application is already in the background");
        mPlatform.deactivate();
    });
    channel.addCommand("activate", [this](const Value&, const Value&) {
        if (mPlatform.active()) throw Refusal("the application is already in the foreground");
        mPlatform.activate();
    });
    channel.addCommand("start_slot", [this](const Value& request, const Value& answer) {
        if (mApplication == nullptr) throw Refusal(DisplayAutomation::STILL_LOADING);
        app::IZantrovaApi* host = mApplication->rootView().slotHost();
        if (host == nullptr) throw Refusal("no slot host: the slot art did not load");
        const Value& id = request.get("id");
        // The type is checked before the range so that each mistake gets its own message: "3" as a
        // string is refused here, while -1 passes on to the range check.
        if (!id.isInt() && !id.isUInt()) throw Refusal("\"id\" must be a whole number");
        // isInt() is tested again before asInt(), because a number held only as unsigned passes
        // the check above. It is out of range in any case, and asInt() is not called on it.
        if (!id.isInt() || id.asInt() < 0 || id.asInt() > 15) throw Refusal("\"id\" must be 0 to 15");
        host->setGameWithId(id.asInt(), mApplication->rootView().controller().getSlotsUrl(id.asInt()));
        // Read back from the host instead of echoing the request, so the answer shows which game
        // the host reports after the switch.
        answer.set("current_slot", host->getCurrentGameId());
    });
    channel.addCommand("quit", [this](const Value&, const Value&) {
        // With no quit function the command still succeeds and does nothing.
        if (mQuit) mQuit();
    });
    mDisplay.registerCommands(channel);
}

// Has the same nine keys as the full answer in state(), so a client can read any of them at any
// time. A key added there belongs here too.
Value LobbyAutomation::loadingState() const {
    // Only what is known before the application object exists: no lobby, window or machine yet,
    // and the planned notifications not read yet.
    return Value::makeMap({{"loading", true},
                           {"user_id", Value()},
                           {"credit", Value()},
                           {"client_id", Value()},
                           {"current_slot", app::IZantrovaApi::CHOOSE},
                           {"windows", Value::makeList()},
                           {"slot", Value()},
                           {"notifications", Value()},
                           {"lobby", Value()}});
}

Value LobbyAutomation::state() const {
    if (mApplication == nullptr) return loadingState();
    Value s = Value::makeMap();
    s.set("loading", false);
    const app::MainPanelView& view = mApplication->rootView();
    const app::GameController& c = view.controller();
    const std::string userId = c.getUserId();
    // An empty user id is reported as null, so a client has one test for no user.
    s.set("user_id", userId.empty() ? Value() : Value(userId));
    // Null means no balance has been reported yet; a balance of 0 still comes out as the number 0.
    s.set("credit", view.credit() ? number(*view.credit()) : Value());
    s.set("client_id", view.clientId() ? number(*view.clientId()) : Value());
    s.set("current_slot", view.slotHost() ? view.slotHost()->getCurrentGameId() : app::IZantrovaApi::CHOOSE);
    Value windows = Value::makeList();
    if (const app::WindowsManager* manager = view.windowsManager())
        for (const app::AbstractWindow* w : manager->windows()) windows.push(std::string(w->getClassName()));
    s.set("windows", windows);
    const app::AndroidZantrovaApi* host = view.androidSlotHost();
    // Null when there is no host, no game or a game that is not a GameShell; all three cases
    // report "slot" as null.
    const auto* shell = host ? dynamic_cast<const app::GameShell*>(host->game()) : nullptr;
    if (shell != nullptr) {
        s.set("slot", Value::makeMap({{"credit", number(shell->getCredit())},
                                      {"win", number(shell->getWin())},
                                      {"bet", number(shell->getBet())},
                                      {"lines", number(shell->getLines())},
                                      {"screen", shell->subgame()}}));
    } else {
        s.set("slot", Value());
    }
    // Without a push half this stays an empty list, whereas the loading answer has null, so "none
    // planned" and "not read yet" can be told apart.
    Value planned = Value::makeList();
    if (const rt::DesktopPushHalf* push = mApplication->pushHalf())
        for (const auto& n : push->planned()) planned.push(n.toValue());
    s.set("notifications", planned);
    s.set("lobby", lobby());
    return s;
}

// Uses mApplication without a check, so it may be called only once the application is attached;
// state() makes sure of that first.
Value LobbyAutomation::lobby() const {
    const app::MainPanelView& view = mApplication->rootView();
    const app::GameController& c = view.controller();
    Value l = Value::makeMap();
    l.set("started", c.isStarted());
    l.set("logged_in", c.isInitUser());
    l.set("socket_connected", c.isSocketConnected());
    l.set("developer", c.isServerDeveloper());
    l.set("slot_state", std::string(c.getSlotState().name()));
    l.set("loading_removed", view.isLoadRemoved());
    Value bonuses = Value::makeMap();
    // Null stands for no bonus data, which differs from a bonus whose remaining time is 0.
    bonuses.set("common", c.getCommonBonus() ? number(c.getCommonBonus()->leftTime) : Value());
    if (const app::FriendsBonus* f = c.getFriendsBonus()) {
        bonuses.set("friends", Value::makeMap({{"time_left", number(f->getTimeLeft())},
                                               {"limit", number(f->getFriendsLimit())},
                                               {"coins", number(f->getCoins())}}));
    } else {
        bonuses.set("friends", Value());
    }
    bonuses.set("wheel", c.hasWheel());
    l.set("bonuses", bonuses);
    l.set("sale_left", c.getShopData() ? number(c.getShopData()->saleTimeLeft) : Value());
    // The message is given by its text id, not its wording.
    l.set("menu_message", c.getMenuMessage()
                              ? Value::makeMap({{"id", c.getMenuMessage()->getText().getId()},
                                                {"time_left", number(c.getMenuMessage()->getTimeLeft())}})
                              : Value());
    Value slots = Value::makeList();
    // The list is empty both when the slots have not arrived and when there are none.
    if (c.getSlots()) {
        for (const auto& slot : *c.getSlots()) {
            slots.push(Value::makeMap(
                {{"id", number(slot.id)},
                 {"name", slot.name},
                 {"host_id", number(app::SlotsPanelController::convertSlotNameToZantrovaSlotId(&slot))}}));
        }
    }
    l.set("slots", slots);
    Value tournaments = Value::makeList();
    if (const app::FlashTournaments* t = c.getFlashTournaments()) {
        for (const auto& tour : t->getTournaments()) {
            // Empty entries are skipped, so the list can be shorter than the controller's.
            if (!tour) continue;
            tournaments.push(Value::makeMap({{"id", tour->getId()},
                                             {"name", tour->getName()},
                                             {"time_to_start", number(tour->getTimeToStart())},
                                             {"time_to_finish", number(tour->getTimeToFinish())}}));
        }
    }
    l.set("tournaments", tournaments);
    return l;
}

}  // namespace client
