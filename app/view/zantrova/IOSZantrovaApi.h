/*
 * Joins the slot host and the lobby's interface in one object, which is also the display clip the
 * lobby gets. Machines count as stored and internal here, so a start goes straight to setGame with
 * no load step; a derived class can override these answers.
 */
#pragma once
#include <vector>

#include "app/view/zantrova/GUIZantrova.h"
#include "app/view/zantrova/IZantrovaApi.h"

namespace app {

// The host behind the lobby's interface; every id starts at once here. A base only: the
// application creates AndroidZantrovaApi.
class IOSZantrovaApi : public GUIZantrova, public IZantrovaApi {
public:
    IOSZantrovaApi(const SlotContext& context, std::function<void()> onSocketClose, QuibloSocket* socket);

    int getCurrentGameId() const override { return mCurretGameId; }
    bool isAutoPlay() const override;
    void setAutoPlay(bool on) override;
    void setMute(bool on) override;
    rt::Clip& getDisplayObject() override { return *this; }
    QuibloButtons* getButtons() const override { return mQuibloButton.get(); }
    void addButtonListener(IZantrovaButtonChangeListener* listener) override { mButtonChangeListener = listener; }
    // Both bases declare this call, so the override forwards it by name to the host's version.
    void setClientId(int64_t terminal, const std::string& userId, const std::string& server, int64_t port) override {
        GUIZantrova::setClientId(terminal, userId, server, port);
    }
    void setGameWithId(int id, const std::string& url = "", ISetGameListeners* listener = nullptr) override;
    // CHOOSE (-1) fails this test; setGameWithId lets the slot list through by a check of its own.
    bool isValidGameId(int id) const override { return id >= 0 && id <= 15; }
    bool isLoadedGameToDevice(int, const std::string&) override { return true; }
    bool isInternalGame(int) const override { return true; }

    const std::vector<int>& internalSlots() const { return mInternalSlots; }

protected:
    bool inInternalList(int id) const;

    std::vector<int> mInternalSlots;
};

}  // namespace app
