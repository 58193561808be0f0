/*
 * Keeps copied text in memory and, when a copy command is configured, feeds it to a freshly
 * started program. setText stores the text first, then startCopy spawns the program with one end
 * of a socket pair as its standard input and writes asynchronously. When the write ends, onWritten
 * closes the socket, which tells the program its input is complete, and poll then watches for its
 * exit. Each run has its own id in copies_, and finish is the one place an entry is removed, so
 * late handlers look up the id and stop when it is gone. Everything runs on the event loop.
 */
#include "runtime/services/Clipboard.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/buffer.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/write.hpp>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "runtime/core/Trace.h"

extern char** environ;

namespace rt {

namespace {

constexpr std::string_view kClipboardTrace = "clipboard";
// Milliseconds between two checks for the program's exit.
constexpr double kPollMs = 20;

// Walks PATH from left to right and returns the first executable regular file, or an empty string.
// With "/usr/bin:bin:/opt/x" it tries /usr/bin, skips "bin" and then tries /opt/x. The error_code
// overload keeps an unreadable directory from throwing.
std::string findOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string dir(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (dir.empty() || dir[0] != '/') continue;  // a relative PATH entry would depend on the working directory
        const std::string candidate = dir + "/" + name;
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// A variable set to nothing counts as unset, so an empty DISPLAY selects no X11 program.
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

// One started program, from its spawn until finish. It is owned by copies_, and callbacks refer to
// it by id rather than by pointer.
struct DesktopClipboard::Copy {
    // Turns -1 once the process has been reaped, so that finish neither signals nor waits on a
    // number the system may have given to another process.
    pid_t pid = -1;
    // Shared with the pending write: a composed write may still touch the socket after it is
    // closed, so the object lives until that write's handler has run.
    std::shared_ptr<boost::asio::local::stream_protocol::socket> socket;
    // Zero means no such timer is pending, for this one and for the deadline.
    TimerId pollTimer = 0;
    TimerId deadline = 0;
};

DesktopClipboard::DesktopClipboard(EventLoop& loop, std::vector<std::string> command, double timeLimitMs)
    : loop_(loop), command_(std::move(command)), timeLimitMs_(timeLimitMs) {}

// Kills and reaps the programs still running, so none is left as a zombie. The loop ends because
// each finish erases the entry it is given.
DesktopClipboard::~DesktopClipboard() {
    // Ended first: stopping the copies must call nothing back into this.
    life_.end();
    while (!copies_.empty()) finish(copies_.begin()->first, true);
}

std::unique_ptr<DesktopClipboard> DesktopClipboard::forSystem(EventLoop& loop) {
    auto clipboard = std::make_unique<DesktopClipboard>(loop, systemCommand());
    if (clipboard->command().empty())
        traceInfo(kClipboardTrace, "no clipboard program found; copied text stays inside the application");
    return clipboard;
}

// Tries the session kinds in order. A Wayland session without wl-copy still falls through to the
// X11 programs when DISPLAY is set too, as it is under XWayland.
std::vector<std::string> DesktopClipboard::systemCommand() {
    if (envSet("WAYLAND_DISPLAY"))
        if (auto p = findOnPath("wl-copy"); !p.empty()) return {p};
    if (envSet("DISPLAY")) {
        if (auto p = findOnPath("xclip"); !p.empty()) return {p, "-selection", "clipboard", "-in"};
        if (auto p = findOnPath("xsel"); !p.empty()) return {p, "--clipboard", "--input"};
    }
    return {};
}

// The text must be stored before startCopy, which takes its data from text_.
void DesktopClipboard::setText(std::string_view text) {
    text_.assign(text);
    if (!command_.empty()) startCopy();
}

void DesktopClipboard::startCopy() {
    // A socket pair rather than a pipe: writes to it never raise SIGPIPE when the program quits early.
    int fds[2];
    // Close-on-exec keeps the parent's end out of the child. If the child held a copy of it, it
    // would never see the end of its own input.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        traceWarning(kClipboardTrace,
                     std::string("cannot make a channel to the clipboard program: ") + std::strerror(errno));
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on descriptor 0 does not inherit close-on-exec, so it survives into the
    // program.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // argv needs writable, null-terminated strings. The pointers refer into this local copy, so
    // args must stay unchanged until the spawn returns.
    std::vector<std::string> args = command_;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // posix_spawnp returns the error number itself, which is why rc and not errno goes into the
    // message.
    if (rc != 0) {
        ::close(fds[0]);
        traceWarning(kClipboardTrace, "cannot start " + command_[0] + ": " + std::strerror(rc));
        return;
    }

    const uint64_t id = nextId_++;
    auto copy = std::make_unique<Copy>();
    copy->pid = pid;
    copy->socket = std::make_shared<boost::asio::local::stream_protocol::socket>(loop_.io());
    boost::system::error_code ec;
    // On success the socket object owns the descriptor. On failure it does not, so the descriptor
    // is closed by hand, and the empty pointer leads to onWritten(id, false) below: the program is
    // already running and must still be reaped.
    copy->socket->assign(boost::asio::local::stream_protocol(), fds[0], ec);
    if (ec) {
        ::close(fds[0]);
        copy->socket.reset();
    }
    std::weak_ptr<bool> alive = life_.token();
    // The limit covers both the write and the wait for the exit.
    copy->deadline = loop_.callLater(timeLimitMs_, [this, id, alive] {
        if (alive.expired()) return;
        auto it = copies_.find(id);
        if (it == copies_.end()) return;
        // This timer has already fired, so finish must not cancel it.
        it->second->deadline = 0;
        traceWarning(kClipboardTrace, command_[0] + " did not finish in time and was stopped");
        finish(id, true);
    });
    // Taken before the move, after which copy is null.
    auto socket = copy->socket;
    copies_.emplace(id, std::move(copy));
    if (!socket) {
        onWritten(id, false);
        return;
    }
    // A private copy of the text, since a later setText may change text_ while this write is under
    // way. The handler holds it and the socket until the write is over.
    auto data = std::make_shared<std::string>(text_);
    boost::asio::async_write(*socket, boost::asio::buffer(*data),
                             [this, id, alive, data, socket](const boost::system::error_code& e, size_t) {
                                 if (alive.expired()) return;
                                 onWritten(id, !e);
                             });
}

void DesktopClipboard::onWritten(uint64_t id, bool ok) {
    auto it = copies_.find(id);
    if (it == copies_.end()) return;  // stopped meanwhile
    // Valid only until the poll call at the end, which may erase the entry.
    Copy& copy = *it->second;
    if (copy.socket) {
        boost::system::error_code ignored;
        copy.socket->shutdown(boost::asio::socket_base::shutdown_send, ignored);
        copy.socket->close(ignored);
    }
    if (!ok) traceWarning(kClipboardTrace, "could not hand the text to " + command_[0]);
    std::weak_ptr<bool> alive = life_.token();
    // Stored before the first poll, so that a program that has already exited has its timer
    // cancelled by finish.
    copy.pollTimer = loop_.callEvery(kPollMs, [this, id, alive] {
        if (!alive.expired()) poll(id);
    });
    poll(id);
}

// Asks without blocking whether the program has ended, and reports a non-zero exit status or a
// signal. An exit with status 0 is silent.
void DesktopClipboard::poll(uint64_t id) {
    auto it = copies_.find(id);
    if (it == copies_.end()) return;
    int status = 0;
    const pid_t r = ::waitpid(it->second->pid, &status, WNOHANG);
    if (r == 0) return;  // still running
    if (r == it->second->pid) {
        it->second->pid = -1;
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            traceWarning(kClipboardTrace, command_[0] + " exited with status " + std::to_string(WEXITSTATUS(status)));
        else if (WIFSIGNALED(status))
            traceWarning(kClipboardTrace, command_[0] + " was ended by signal " + std::to_string(WTERMSIG(status)));
    } else {
        it->second->pid = -1;  // reaped elsewhere; nothing left to wait for
    }
    finish(id, false);
}

// Leaves the map first, so a write handler that runs after the socket is closed finds no entry and
// does nothing. An unknown id is ignored.
void DesktopClipboard::finish(uint64_t id, bool stop) {
    auto it = copies_.find(id);
    if (it == copies_.end()) return;
    auto copy = std::move(it->second);
    copies_.erase(it);
    if (copy->pollTimer) loop_.cancel(copy->pollTimer);
    if (copy->deadline) loop_.cancel(copy->deadline);
    if (copy->socket) {
        boost::system::error_code ignored;
        copy->socket->close(ignored);
    }
    if (copy->pid > 0) {
        // After SIGKILL the wait below is short. When poll calls in, pid is already -1 and this
        // block is skipped.
        if (stop) ::kill(copy->pid, SIGKILL);
        ::waitpid(copy->pid, nullptr, 0);
    }
}

}  // namespace rt
