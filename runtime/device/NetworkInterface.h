#pragma once
#include <string>
#include <vector>

namespace rt {

// One network interface of the device as the system lists it.
struct NetworkInterface {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    std::vector<std::string> addresses;  // IPv4 and IPv6 addresses in text form

    // The system's "active": administratively up and with a carrier.
    bool active() const { return up && running; }
};

}  // namespace rt
