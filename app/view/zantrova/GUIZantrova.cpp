/*
 * Gives the slot host its frame pieces from the clip library and passes the client's connection
 * data on as parameters before the slot list opens.
 */
#include "app/view/zantrova/GUIZantrova.h"

#include "app/platform/PlatformManager.h"
#include "runtime/clip/ClipLibrary.h"
#include "runtime/core/Trace.h"

namespace app {

GUIZantrova::GUIZantrova(const SlotContext& context, std::function<void()> onSocketClose, QuibloSocket* socket)
    : QuibloInterface(context, std::move(onSocketClose), socket) {
    const rt::ClipLibrary& lib = context.library;
    for (const char* name : {"QuibloPatLineV", "QuibloPatLineH", "QuibloPatCorner1", "QuibloPatCorner2",
                             "QuibloPatCorner3", "QuibloPatCorner4"}) {
        // Each missing piece is named in its own warning, and construction goes on, so the
        // machines stay usable without a frame.
        if (!lib.has(name)) rt::traceWarning("slots", std::string("no frame piece ") + name + "; no frame is drawn");
    }
    // The order matters: vertical line, horizontal line, then corners 1 to 4.
    mPatterns.setData(nullptr, nullptr, nullptr, lib.symbol("QuibloPatLineV"), lib.symbol("QuibloPatLineH"),
                      lib.symbol("QuibloPatCorner1"), lib.symbol("QuibloPatCorner2"), lib.symbol("QuibloPatCorner3"),
                      lib.symbol("QuibloPatCorner4"));
}

void GUIZantrova::setClientId(int64_t terminal, const std::string& userId, const std::string& server, int64_t port) {
    setParam("server", server);
    setParam("port", std::to_string(port));
    // On a platform named "web", user "42" becomes "web|42".
    setParam("client-id", PlatformManager::getInstance().getPlatform().getPlatformName() + "|" + userId);
    setParam("terminal", std::to_string(terminal));
    setParam("motion-blur", "1");
    // Comes after all the parameters, so they are already set when the list starts.
    setGame(Choose);
}

}  // namespace app
