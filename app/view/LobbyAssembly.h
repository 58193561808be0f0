#pragma once
#include <memory>

#include "app/controller/GameController.h"

namespace rt {
class ClipStage;
class Sprite;
}  // namespace rt

namespace app {

class AndroidZantrovaApi;
class GameButtonsPanel;
class GameControllerPanelSources;
class IDataChangedView;
class IMailManager;
class MenuPanel;
class SlotImagesManager;
class TopPanel;
class TournamentPanel;
class Velmorin;
class WebPictureLoader;
class WindowsManager;

// The lobby's parts as the root view builds them: the controller, the slot host, the windows
// manager and the panels. The members are declared in reverse teardown order, so destroying the
// assembly takes the lobby down in the one safe order: the windows manager, the slot host (the
// running machine with its socket first), the panels that read the host and the controller,
// the controller (stopped before it goes), and last the tournament panel.
class LobbyAssembly {
public:
    // The slot host, owned here until it is put on the classic layer; taken back from the layer
    // when it goes.
    class SlotHostPlace {
    public:
        SlotHostPlace();
        SlotHostPlace(const SlotHostPlace&) = delete;
        SlotHostPlace& operator=(const SlotHostPlace&) = delete;
        ~SlotHostPlace();

        void hold(std::unique_ptr<AndroidZantrovaApi> host);
        // At the bottom of the layer (index 0), hidden until a machine runs.
        void place(rt::ClipStage& stage);
        void reset();
        AndroidZantrovaApi* get() const { return mHost; }
        bool placed() const { return mStage != nullptr; }

    private:
        std::unique_ptr<AndroidZantrovaApi> mOwned;
        AndroidZantrovaApi* mHost = nullptr;
        rt::ClipStage* mStage = nullptr;
    };

    LobbyAssembly();
    LobbyAssembly(const LobbyAssembly&) = delete;
    LobbyAssembly& operator=(const LobbyAssembly&) = delete;
    ~LobbyAssembly();

    // The controller with the view as its view; it starts itself and may call the view before
    // this returns.
    void buildController(IDataChangedView& view, GameController::Services services);
    // The slot host over the controller's math socket, with the built-in machines and, given a
    // usable key, the downloaded titles; none without slot art.
    void buildSlotHost(Velmorin& application, IDataChangedView& view, double slotY);
    // The windows manager over the two layers, once.
    void buildWindows(Velmorin& application, IDataChangedView& view, const std::shared_ptr<rt::Sprite>& mainLayer,
                      const std::shared_ptr<rt::Sprite>& windowsLayer);
    // The panels on the main layer, once; false when they existed already.
    bool buildPanels(Velmorin& application, IDataChangedView& view, rt::Sprite& mainLayer);

    GameController* controller() const { return mController.get(); }
    AndroidZantrovaApi* host() const { return mHost.get(); }
    SlotHostPlace& hostPlace() { return mHost; }
    WindowsManager* windows() const { return mWindows.get(); }
    TopPanel* top() const { return mTop.get(); }
    MenuPanel* menu() const { return mMenu.get(); }
    GameButtonsPanel* gameButtons() const { return mGameButtons.get(); }
    SlotImagesManager* slotImages() const { return mSlotImages.get(); }
    TournamentPanel* tournament() const { return mTournament.get(); }

private:
    // The controller is stopped before it is destroyed.
    struct StopController {
        void operator()(GameController* controller) const;
    };

    std::unique_ptr<TournamentPanel> mTournament;
    std::unique_ptr<GameController, StopController> mController;
    std::unique_ptr<GameControllerPanelSources> mPanelSources;
    std::unique_ptr<WebPictureLoader> mAvatarLoader;
    std::unique_ptr<SlotImagesManager> mSlotImages;
    std::unique_ptr<TopPanel> mTop;
    std::unique_ptr<MenuPanel> mMenu;
    // Built before the slot host's first machine panel, which takes the listener it holds.
    std::unique_ptr<GameButtonsPanel> mGameButtons;
    SlotHostPlace mHost;
    std::shared_ptr<IMailManager> mMailManager;
    std::unique_ptr<WindowsManager> mWindows;
};

}  // namespace app
