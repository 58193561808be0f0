#pragma once
#include "app/view/zantrova/IOSZantrovaApi.h"

namespace app {

class ISlotDownloadStateChange;

// The slot host that the lobby creates: the built-in machines start at once from the clip
// classes that the composition root registers; the other titles are downloaded modules.
class AndroidZantrovaApi : public IOSZantrovaApi {
public:
    AndroidZantrovaApi(const SlotContext& context, std::function<void()> onSocketClose, QuibloSocket* socket,
                       ISlotDownloadStateChange* downloadStateListener = nullptr);

    void setGameWithId(int id, const std::string& url = "", ISetGameListeners* listener = nullptr) override;
    bool isLoadedGameToDevice(int id, const std::string& url) override;
    bool isInternalGame(int id) const override { return inInternalList(id); }

private:
    ISlotDownloadStateChange* mDownloadStateListener;
};

}  // namespace app
