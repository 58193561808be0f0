#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"

namespace rt {

// Opens an address with the desktop's opener (a browser for web addresses, the mail program
// for mailto:). Only http, https and mailto addresses without blanks or control characters are
// passed on; anything else is refused.
class UrlOpener {
public:
    // Told, once the opener has ended, whether it succeeded (exit status 0).
    using Done = std::function<void(bool succeeded)>;

    virtual ~UrlOpener() = default;
    // False when the address is refused or the opener could not be started; starting is not
    // yet success: done (when given) hears later how the opener ended.
    virtual bool open(const std::string& url, Done done) = 0;
    bool open(const std::string& url) { return open(url, Done()); }

    static bool isAllowed(const std::string& url);
};

// Starts "xdg-open ADDRESS" (no shell: the address is one argument) and reaps it on the loop,
// where its exit status reaches the caller. An opener still running at destruction is reaped
// without telling anyone.
class DesktopUrlOpener final : public UrlOpener {
public:
    explicit DesktopUrlOpener(EventLoop& loop, std::string program = "xdg-open");
    ~DesktopUrlOpener() override;
    using UrlOpener::open;
    bool open(const std::string& url, Done done) override;

private:
    struct Child {
        int pid;
        Done done;
    };
    void reap();

    EventLoop& loop_;
    std::string program_;
    std::vector<Child> children_;
    Timer reaper_;
};

class Application;

// The system's routing of addresses to applications: an address of one of this application's
// own schemes ("vk1234567://...", compared exactly) comes back to it as a URL invocation on a
// later turn of the loop, as a device does with a scheme the application registered; any other
// address goes on to the next opener. An own address with a blank or control character is
// refused.
class OwnSchemeUrlOpener final : public UrlOpener {
public:
    OwnSchemeUrlOpener(EventLoop& loop, Application& application, std::shared_ptr<UrlOpener> next);

    void setOwnSchemes(std::vector<std::string> schemes) { schemes_ = std::move(schemes); }
    using UrlOpener::open;
    bool open(const std::string& url, Done done) override;

private:
    EventLoop& loop_;
    Application& application_;
    std::shared_ptr<UrlOpener> next_;
    std::vector<std::string> schemes_;
    Life life_;
};

}  // namespace rt
