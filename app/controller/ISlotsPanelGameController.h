#pragma once
#include <optional>

#include "app/domain/MenuMessage.h"
#include "app/domain/UserAuth.h"

namespace app {

// What the slots panel controller reads of the lobby controller.
class ISlotsPanelGameController {
public:
    virtual ~ISlotsPanelGameController() = default;

    // The app socket has given the client id of a logged-in user.
    virtual bool isInitUser() const = 0;
    // Rewarded-video offers exist.
    virtual bool hasOffers() const = 0;
    // The server's menu message in force, or null.
    virtual const MenuMessage* getMenuMessage() const = 0;
    // The lobby has wheel data.
    virtual bool hasWheel() const = 0;
    // The session's login record, none before a login result.
    virtual const std::optional<UserAuth>& getUserAuth() const = 0;
};

}  // namespace app
