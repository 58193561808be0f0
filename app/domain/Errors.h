#pragma once
#include <cstdint>
#include <string>

namespace app {

// The two login failures that the lobby controller reports to the root view. Compared by
// identity.
class Errors {
public:
    // No usable init reply, or a guest login that returned a social record.
    static const Errors SERVER_LOGIN_ERROR;
    // A social login that returned a guest record, or the network's own login failed.
    static const Errors SOCIAL_LOGIN_ERROR;

    Errors(const Errors&) = delete;
    Errors& operator=(const Errors&) = delete;

    constexpr int32_t getId() const { return id_; }
    std::string getParameter() const { return param_; }

private:
    constexpr Errors(int32_t id, const char* param) : id_(id), param_(param) {}

    int32_t id_;
    const char* param_;
};

inline constexpr Errors Errors::SERVER_LOGIN_ERROR{1, "server login error"};
inline constexpr Errors Errors::SOCIAL_LOGIN_ERROR{2, "social login error"};

}  // namespace app
