#pragma once
#include <string>

#include "app/controller/ISocialApi.h"
#include "runtime/value/Value.h"

namespace app {

// What the social channel of the debug log may hold of the networks' answers: only the members
// of a whitelist (ids, names, photo addresses, error codes and texts), never a token, a session
// secret or anything else a reply carries.
struct SocialLog {
    // The JSON text of a reply (or an error value) cut down to the whitelist; lists element by
    // element, other texts and numbers as they are.
    static std::string reply(const rt::Value& value);
    // A login result: the profile's uid, names and photo addresses, the warning's name, or null.
    static std::string result(const ISocialApi::LoginResult& result);
    // Writes a line to the social channel.
    static void write(const std::string& text);
};

}  // namespace app
