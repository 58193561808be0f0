#pragma once
#include <any>
#include <string>

#include "runtime/core/Events.h"

namespace app {

// A lobby event with a type text and a payload (in `data`). The app socket raises one for each
// server message; the slot host raises CHANGE_SLOT with the new machine id. It neither bubbles
// nor can be cancelled unless its creator asks.
class GameEvent : public rt::Event {
public:
    static constexpr const char* CONNECTED_TO_SOCKET_SERVER = "CONNECTED_TO_SOCKET_SERVER";
    // Payload: the client id (int32_t).
    static constexpr const char* GET_CLIET_ID_FROM_SOCKET_SERVER = "GET_CLIENT_ID_FROM_SOCKET_SERVER";
    // Payload: an AddCoinsData.
    static constexpr const char* CHANGE_COINS = "CHANGE_COINS";
    // Payload: a LimitCoinsData.
    static constexpr const char* LIMIT_COINS = "LIMIT_COINS";
    // Payload: std::vector<std::string> of three texts: id, value, name.
    static constexpr const char* SET_ACHIEVEMENT = "SET_ACHIEVEMENT";
    static constexpr const char* ERROR_AUTH_ON_SOCKET_SERVER = "ERROR_AUTH_ON_SOCKET_SERVER";
    static constexpr const char* ERROR_SERVER_DUPLICATE_OPEN = "ERROR_SERVER_DUPLICATE_OPEN";
    static constexpr const char* ERROR_SERVER_DUPLICATE_CLOSE = "ERROR_SERVER_DUPLICATE_CLOSE";
    static constexpr const char* SOCKET_ERROR = "SOCKET_ERROR";
    // Payload: a WinSpin.
    static constexpr const char* WIN_SPIN = "WIN_SPIN";
    // Payload: std::vector<std::string>, the message's bar-separated texts.
    static constexpr const char* TOURNAMENT_CHANGE = "TOURNAMENT_CHANGE";
    // Payload: bool.
    static constexpr const char* SET_SESSION = "SET_SESSION";
    // Payload: the slot host's game id (int32_t, -1 for none).
    static constexpr const char* CHANGE_SLOT = "CHANGE_SLOT";

    explicit GameEvent(std::string type_, std::any data_ = {}, bool bubbles_ = false);
};

}  // namespace app
