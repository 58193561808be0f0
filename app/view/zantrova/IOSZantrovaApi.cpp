/*
 * Passes the lobby's requests on to the slot host and its button panel. Autoplay and mute settings
 * have no effect, and the autoplay query gives false, while there is no panel or it holds no
 * buttons.
 */
#include "app/view/zantrova/IOSZantrovaApi.h"

#include <algorithm>

#include "app/view/zantrova/ISetGameListeners.h"
#include "app/view/zantrova/QuibloButtons.h"

namespace app {

IOSZantrovaApi::IOSZantrovaApi(const SlotContext& context, std::function<void()> onSocketClose, QuibloSocket* socket)
    : GUIZantrova(context, std::move(onSocketClose), socket) {
    for (int id = Choose; id <= Cindravo2; ++id) mInternalSlots.push_back(id);
}

bool IOSZantrovaApi::inInternalList(int id) const {
    return std::find(mInternalSlots.begin(), mInternalSlots.end(), id) != mInternalSlots.end();
}

bool IOSZantrovaApi::isAutoPlay() const { return mButtons && mButtons->buttonCount() > 0 && mButtons->isAutoPlay(); }

void IOSZantrovaApi::setAutoPlay(bool on) {
    if (mButtons && mButtons->buttonCount() > 0 && mButtons->isAutoPlay() != on) mButtons->setAutoPlay(on);
}

void IOSZantrovaApi::setMute(bool on) {
    if (mButtons && mButtons->buttonCount() > 0 && mButtons->isMute() != on) mButtons->setMute(on);
}

void IOSZantrovaApi::setGameWithId(int id, const std::string&, ISetGameListeners* listener) {
    if (id != Choose && !isValidGameId(id)) return;
    // Noted before setGame, which may change mCurretGameId; the listener gets both the id left and
    // the id reached.
    const int noted = mCurretGameId;
    setGame(id);
    if (listener) listener->onStartGame(noted, mCurretGameId);
}

}  // namespace app
