#include "app/localisation/LinkAction.h"

namespace app {

bool LinkAction::isValid() const {
    return id_ == FOLLOW_LINK || id_ == SHOP || id_ == SLOT || id_ == GAME_CENTER || id_ == APP_STORE ||
           id_ == SOCIAL_CONNECT;
}

}  // namespace app
