#include "app/view/zantrova/AndroidZantrovaApi.h"

#include "app/view/zantrova/ISetGameListeners.h"
#include "runtime/core/Trace.h"

namespace app {

AndroidZantrovaApi::AndroidZantrovaApi(const SlotContext& context, std::function<void()> onSocketClose,
                                       QuibloSocket* socket, ISlotDownloadStateChange* downloadStateListener)
    : IOSZantrovaApi(context, std::move(onSocketClose), socket), mDownloadStateListener(downloadStateListener) {
    mInternalSlots = {Choose, Bramblo, Tazzeli, Vorrick, Ostravin};
}

void AndroidZantrovaApi::setGameWithId(int id, const std::string& url, ISetGameListeners* listener) {
    if (id != Choose && !isValidGameId(id)) return;
    if (isInternalGame(id)) {
        IOSZantrovaApi::setGameWithId(id, url, listener);
        return;
    }
    // Module loading is not part of this build yet: the request fails as a failed load does.
    rt::traceWarning("slots", "machine " + std::to_string(id) + " is a module; module loading is not available");
    if (listener) listener->onLoad(0, 0);
}

bool AndroidZantrovaApi::isLoadedGameToDevice(int id, const std::string&) {
    return isInternalGame(id);
}

}  // namespace app
