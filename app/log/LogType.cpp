/*
 * Defines the shared channel objects that tag log lines; with copying deleted, callers pass them
 * by reference.
 */
#include "app/log/LogType.h"

namespace app {

const LogType LogType::REST_SERVER("rest_server: ");
const LogType LogType::SOCKET_SERVER("socket_server: ");
const LogType LogType::SOCIAL_SERVER("social_server: ");
const LogType LogType::MATH_SERVER("math_server: ");
const LogType LogType::PLATFORM("platform: ");

}  // namespace app
