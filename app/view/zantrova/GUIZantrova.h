#pragma once
#include "app/view/zantrova/QuibloInterface.h"

namespace app {

// The host with its frame pieces and the client data turned into start parameters.
class GUIZantrova : public QuibloInterface {
public:
    GUIZantrova(const SlotContext& context, std::function<void()> onSocketClose, QuibloSocket* socket);

    // "server", "port", "client-id" (platform name, "|", user id), "terminal" and
    // "motion-blur" ("1"), then the slot list.
    virtual void setClientId(int64_t terminal, const std::string& userId, const std::string& server, int64_t port);
};

}  // namespace app
