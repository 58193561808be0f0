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

namespace client {

using nlohmann::json;
using Refusal = rt::AutomationChannel::CommandError;

std::filesystem::path LobbyAutomation::snapshotDirectory(const rt::Settings& settings) {
    const std::string configured = settings.getString("automation.snapshot_dir");
    if (!configured.empty()) return configured;
    return settings.storageDir() / "snapshots";
}

void LobbyAutomation::registerCommands(rt::AutomationChannel& channel) {
    channel.addCommand("state", [this](const json&, json& answer) { answer.update(state()); });
    channel.addCommand("deactivate", [this](const json&, json&) {
        if (!mApplication.application().active()) throw Refusal("the application is already in the background");
        mApplication.application().deactivate();
    });
    channel.addCommand("activate", [this](const json&, json&) {
        if (mApplication.application().active()) throw Refusal("the application is already in the foreground");
        mApplication.application().activate();
    });
    channel.addCommand("start_slot", [this](const json& request, json& answer) {
        app::IZantrovaApi* host = mApplication.rootView().slotHost();
        if (host == nullptr) throw Refusal("no slot host: the slot art did not load");
        const auto it = request.find("id");
        if (it == request.end() || !it->is_number_integer()) throw Refusal("\"id\" must be a whole number");
        const int64_t id = it->get<int64_t>();
        if (id < 0 || id > 15) throw Refusal("\"id\" must be 0 to 15");
        host->setGameWithId(static_cast<int>(id),
                            mApplication.rootView().controller().getSlotsUrl(static_cast<int32_t>(id)));
        answer["current_slot"] = host->getCurrentGameId();
    });
    channel.addCommand("quit", [this](const json&, json&) {
        if (mQuit) mQuit();
    });
    mDisplay.registerCommands(channel);
}

json LobbyAutomation::state() const {
    json s;
    const app::MainPanelView& view = mApplication.rootView();
    const app::GameController& c = view.controller();
    const std::string userId = c.getUserId();
    s["user_id"] = userId.empty() ? json(nullptr) : json(userId);
    s["credit"] = view.credit() ? json(*view.credit()) : json(nullptr);
    s["client_id"] = view.clientId() ? json(*view.clientId()) : json(nullptr);
    s["current_slot"] = view.slotHost() ? view.slotHost()->getCurrentGameId() : app::IZantrovaApi::CHOOSE;
    json windows = json::array();
    if (const app::WindowsManager* manager = view.windowsManager())
        for (const app::AbstractWindow* w : manager->windows()) windows.push_back(w->getClassName());
    s["windows"] = windows;
    const app::AndroidZantrovaApi* host = view.androidSlotHost();
    const auto* shell = host ? dynamic_cast<const app::GameShell*>(host->game()) : nullptr;
    if (shell != nullptr) {
        s["slot"] = {{"credit", shell->getCredit()},
                     {"win", shell->getWin()},
                     {"bet", shell->getBet()},
                     {"lines", shell->getLines()},
                     {"screen", shell->subgame()}};
    } else {
        s["slot"] = nullptr;
    }
    s["lobby"] = lobby();
    return s;
}

json LobbyAutomation::lobby() const {
    const app::MainPanelView& view = mApplication.rootView();
    const app::GameController& c = view.controller();
    json l;
    l["started"] = c.isStarted();
    l["logged_in"] = c.isInitUser();
    l["socket_connected"] = c.isSocketConnected();
    l["developer"] = c.isServerDeveloper();
    l["slot_state"] = c.getSlotState().name();
    l["loading_removed"] = view.isLoadRemoved();
    json bonuses;
    bonuses["common"] = c.getCommonBonus() ? json(c.getCommonBonus()->leftTime) : json(nullptr);
    if (const app::FriendsBonus* f = c.getFriendsBonus()) {
        bonuses["friends"] = {
            {"time_left", f->getTimeLeft()}, {"limit", f->getFriendsLimit()}, {"coins", f->getCoins()}};
    } else {
        bonuses["friends"] = nullptr;
    }
    bonuses["wheel"] = c.hasWheel();
    l["bonuses"] = bonuses;
    l["sale_left"] = c.getShopData() ? json(c.getShopData()->saleTimeLeft) : json(nullptr);
    l["menu_message"] =
        c.getMenuMessage()
            ? json({{"id", c.getMenuMessage()->getText().getId()}, {"time_left", c.getMenuMessage()->getTimeLeft()}})
            : json(nullptr);
    json slots = json::array();
    if (c.getSlots()) {
        for (const auto& slot : *c.getSlots()) {
            slots.push_back({{"id", slot.id},
                             {"name", slot.name},
                             {"host_id", app::SlotsPanelController::convertSlotNameToZantrovaSlotId(&slot)}});
        }
    }
    l["slots"] = slots;
    json tournaments = json::array();
    if (const app::FlashTournaments* t = c.getFlashTournaments()) {
        for (const auto& tour : t->getTournaments()) {
            if (!tour) continue;
            tournaments.push_back({{"id", tour->getId()},
                                   {"name", tour->getName()},
                                   {"time_to_start", tour->getTimeToStart()},
                                   {"time_to_finish", tour->getTimeToFinish()}});
        }
    }
    l["tournaments"] = tournaments;
    return l;
}

}  // namespace client
