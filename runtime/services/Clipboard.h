#pragma once
#include <sys/types.h>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"

namespace rt {

// The system clipboard, for plain text.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Puts the text on the clipboard as plain text, replacing what was there.
    virtual void setText(std::string_view text) = 0;
    // The last text this application put there.
    virtual std::string text() const = 0;
};

// The desktop side. It always keeps the text in memory; with a copy command (xclip, xsel or
// wl-copy, found by systemCommand()) it also starts that program directly, without a shell,
// and writes the text to its standard input on the loop. A program that cannot be started,
// fails or does not finish within the time limit is reported on the trace output (and a late
// one is stopped); the text stays in memory either way.
class DesktopClipboard final : public Clipboard {
public:
    static constexpr double DEFAULT_TIME_LIMIT_MS = 5000;

    explicit DesktopClipboard(EventLoop& loop, std::vector<std::string> command = {},
                              double timeLimitMs = DEFAULT_TIME_LIMIT_MS);
    ~DesktopClipboard() override;
    DesktopClipboard(const DesktopClipboard&) = delete;
    DesktopClipboard& operator=(const DesktopClipboard&) = delete;

    // A clipboard with the copy command of this desktop session, or memory only without one.
    static std::unique_ptr<DesktopClipboard> forSystem(EventLoop& loop);
    // wl-copy under Wayland, else xclip or xsel under X11 (when on PATH); empty when none.
    static std::vector<std::string> systemCommand();

    void setText(std::string_view text) override;
    std::string text() const override { return text_; }

    const std::vector<std::string>& command() const { return command_; }
    // Copy programs started and not yet finished.
    size_t runningCopies() const { return copies_.size(); }

private:
    struct Copy;

    void startCopy();
    void onWritten(uint64_t id, bool ok);
    void poll(uint64_t id);
    void finish(uint64_t id, bool stop);

    EventLoop& loop_;
    std::vector<std::string> command_;
    double timeLimitMs_;
    std::string text_;
    std::map<uint64_t, std::unique_ptr<Copy>> copies_;
    uint64_t nextId_ = 1;
    Life life_;
};

}  // namespace rt
