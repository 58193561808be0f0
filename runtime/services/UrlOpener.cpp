/*
 * Sends addresses either to an external opener program or back into this application.
 * `OwnSchemeUrlOpener` looks at the scheme first: a match becomes a posted invocation, and other
 * addresses go to the next opener if there is one. `DesktopUrlOpener` filters the address, spawns
 * the program and keeps the child in `children_`, which a repeating timer polls until the exit
 * status can be passed to the callback. A true result from `open` therefore means only that the
 * work was started or queued.
 */
#include "runtime/services/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include "runtime/core/Application.h"
#include "runtime/core/Trace.h"
#include "runtime/services/SandboxWire.h"

extern char** environ;

namespace rt {

namespace {
constexpr const char* kOpenerTrace = "opener";
constexpr double kReapEveryMs = 250;

bool startsWithNoCase(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (text.size() <= n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}
}  // namespace

bool UrlOpener::isAllowed(const std::string& url) {
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://") && !startsWithNoCase(url, "mailto:"))
        return false;
    for (const char c : url) {
        // The cast keeps bytes from 0x80 up, as in UTF-8 text, from being negative where `char` is
        // signed and so falling under the 0x20 limit.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

DesktopUrlOpener::DesktopUrlOpener(EventLoop& loop, std::string program) : loop_(loop), program_(std::move(program)) {}

DesktopUrlOpener::~DesktopUrlOpener() {
    // WNOHANG keeps destruction from blocking on a program that is still open. The callbacks are
    // dropped without being called.
    for (const Child& child : children_) ::waitpid(child.pid, nullptr, WNOHANG);
}

bool DesktopUrlOpener::open(const std::string& url, Done done) {
    if (!isAllowed(url)) {
        traceWarning(kOpenerTrace, "refused an address that is not http, https or mailto");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // `argv` needs writable `char*` entries, so the strings are copied into locals that last
    // through the spawn.
    std::string program = program_;
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // `posix_spawnp` returns the error number itself, so `rc`, not `errno`, goes to `strerror`.
    if (rc != 0) {
        traceWarning(kOpenerTrace, "cannot start " + program_ + ": " + std::strerror(rc));
        return false;
    }
    children_.push_back(Child{pid, std::move(done)});
    // One timer serves all children; a second open while it is pending just joins the list.
    if (!reaper_.pending()) reaper_ = Timer::after(loop_, kReapEveryMs, [this] { reap(); });
    return true;
}

void DesktopUrlOpener::reap() {
    std::vector<Child> running;
    std::vector<std::pair<Done, bool>> ended;
    for (Child& child : children_) {
        int status = 0;
        // Asks for this one pid, so exit statuses of the process's other children are not
        // consumed. Zero means it is still running. An exit status of 3 or death by a signal both
        // end as not succeeded.
        const pid_t r = ::waitpid(child.pid, &status, WNOHANG);
        if (r == 0) {
            running.push_back(std::move(child));
            continue;
        }
        // A child someone else reaped (r < 0) cannot tell how it went: not a success.
        const bool succeeded = r == child.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!succeeded) traceWarning(kOpenerTrace, program_ + " did not open the address");
        if (child.done) ended.emplace_back(std::move(child.done), succeeded);
    }
    // The list and timer are settled before any callback runs, so a callback that calls `open`
    // again adds to a consistent list. The loop below uses only the local `ended`.
    children_.swap(running);
    if (!children_.empty()) reaper_ = Timer::after(loop_, kReapEveryMs, [this] { reap(); });
    // Last: a listener may destroy this opener.
    for (auto& [done, succeeded] : ended) done(succeeded);
}

OwnSchemeUrlOpener::OwnSchemeUrlOpener(EventLoop& loop, Application& application, std::shared_ptr<UrlOpener> next)
    : loop_(loop), application_(application), next_(std::move(next)) {}

bool OwnSchemeUrlOpener::open(const std::string& url, Done done) {
    const std::string scheme = SandboxWire::schemeOf(url);
    bool own = false;
    // An address without a valid scheme yields "", so empty entries are skipped; otherwise one
    // would claim all such addresses.
    for (const std::string& s : schemes_) own = own || (!s.empty() && s == scheme);
    if (!own) return next_ && next_->open(url, std::move(done));
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    // Posting lets `open` return before the application is invoked. The task owns copies of the
    // address and callback, and if the opener is gone by then neither the invocation nor the
    // callback happens.
    loop_.post([this, alive = life_.token(), url, done = std::move(done)] {
        if (alive.expired()) return;
        application_.invoke(InvokeArgs{InvokeReason::Url, {url, "desktop"}});
        if (done) done(true);
    });
    return true;
}

}  // namespace rt
