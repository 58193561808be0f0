#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/log/ILogConsole.h"
#include "app/log/LogType.h"
#include "runtime/core/Clock.h"
#include "runtime/core/Singleton.h"
#include "runtime/services/Clipboard.h"

namespace app {

// The debug log: timestamped lines about the traffic with the servers, the social networks
// and the platform, kept in memory only, and only while keeping is enabled (the server marks
// the account as a developer's). The console shows the kept text on demand.
//
// The kept text never holds a credential: every registered secret (addSecret) and the value
// of every "auth_key", "vendor_key", "access_token", "token", "secret" and "password" member
// of form-encoded or JSON text becomes "***" before a line is kept.
//
// The kept text is capped: past getMaxTextBytes() the oldest lines are dropped until a
// quarter of the room is free again.
class Log : public rt::Singleton<Log> {
public:
    static constexpr size_t DEFAULT_MAX_TEXT_BYTES = 1u << 20;
    static constexpr const char* REDACTED = "***";

    std::string toString() const { return "[object Log]"; }

    // Keeps one line: "H:M:S " (local time, no leading zeros), the channel's prefix, the text
    // and a line feed. Nothing while keeping is off or for an empty text.
    void addToLog(const LogType& type, std::string_view text);
    void enable(bool flag);
    void showConsole();
    void hideConsole();

    // The display layer hands over the console once; a replaced console is taken off screen.
    void setConsole(std::unique_ptr<ILogConsole> console);
    void setClipboard(std::shared_ptr<rt::Clipboard> clipboard);
    // The wall clock for line times; null returns to the system clock. The clock must outlive
    // its use here.
    void setClock(const rt::Clock* clock);
    // A value that must never appear in the log (the auth key, a token). Text kept so far is
    // cleaned at once.
    void addSecret(std::string_view secret);
    void setMaxTextBytes(size_t maxBytes);

    const std::string& getLogText() const { return mLogText; }
    bool isEnable() const { return mIsEnable; }
    bool isViewConsole() const { return mIsViewConsole; }
    size_t getMaxTextBytes() const { return mMaxTextBytes; }

    // Text with the secrets and the credential members replaced by "***".
    static std::string redact(std::string_view text, const std::vector<std::string>& secrets);

private:
    friend class rt::Singleton<Log>;
    Log();

    void onCopy();
    void onClear();
    void onClose();
    std::string timeText() const;
    // Drops the oldest lines past the cap; true when something was dropped.
    bool trim();

    std::string mLogText;
    std::unique_ptr<ILogConsole> mConsoleClip;
    bool mIsViewConsole = false;
    bool mIsEnable = false;

    std::shared_ptr<rt::Clipboard> mClipboard;
    rt::SystemClock mSystemClock;
    const rt::Clock* mClock = nullptr;
    std::vector<std::string> mSecrets;  // with their percent-encoded forms, longest first
    size_t mMaxTextBytes = DEFAULT_MAX_TEXT_BYTES;
};

}  // namespace app
