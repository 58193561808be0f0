#pragma once
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"

namespace rt {

// Opens an address with the desktop's opener (a browser for web addresses, the mail program
// for mailto:). Only http, https and mailto addresses without blanks or control characters are
// passed on; anything else is refused.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the address is refused or the opener could not be started.
    virtual bool open(const std::string& url) = 0;

    static bool isAllowed(const std::string& url);
};

// Starts "xdg-open ADDRESS" (no shell: the address is one argument) and reaps it on the loop.
class DesktopUrlOpener final : public UrlOpener {
public:
    explicit DesktopUrlOpener(EventLoop& loop, std::string program = "xdg-open");
    ~DesktopUrlOpener() override;
    bool open(const std::string& url) override;

private:
    void reap();

    EventLoop& loop_;
    std::string program_;
    std::vector<int> children_;
    TimerId reaper_ = 0;
};

}  // namespace rt
