#pragma once
#include <cstdint>
#include <string>

namespace rt {
class Clip;
}

namespace app {

class ISetGameListeners;
class IZantrovaButtonChangeListener;
class QuibloButtons;

// The slot host as the lobby drives it. The host's display object raises "CHANGE_SLOT" (a
// GameEvent with the new id) at every start and "lowCreditEvent" when the running machine runs
// short of credit.
class IZantrovaApi {
public:
    static constexpr int CHOOSE = -1;
    static constexpr int TAZZELI = 2;
    static constexpr int TAZZELI_2 = 3;
    static constexpr int SKARNEL = 10;

    virtual ~IZantrovaApi() = default;

    // -1 before any start and while the slot list is shown.
    virtual int getCurrentGameId() const = 0;
    virtual bool isAutoPlay() const = 0;
    virtual void setAutoPlay(bool on) = 0;
    virtual void setMute(bool on) = 0;
    virtual rt::Clip& getDisplayObject() = 0;
    // Null until the first machine has been set up, then always the same panel.
    virtual QuibloButtons* getButtons() const = 0;
    // Must be set before the first start: the panel takes it when it is made.
    virtual void addButtonListener(IZantrovaButtonChangeListener* listener) = 0;
    // Fills the start parameters and shows the slot list, taking a running machine off.
    virtual void setClientId(int64_t terminal, const std::string& userId, const std::string& server, int64_t port) = 0;
    virtual void setGameWithId(int id, const std::string& url = "", ISetGameListeners* listener = nullptr) = 0;
    virtual bool isValidGameId(int id) const = 0;
    virtual bool isLoadedGameToDevice(int id, const std::string& url) = 0;
    virtual bool isInternalGame(int id) const = 0;
};

}  // namespace app
