/*
 * Keeps a size-limited log text in memory and mirrors it to an optional console. A new text has
 * registered secrets and credential values masked, gets a time and a type in front, and is then
 * appended and trimmed. While the console is shown it receives just the new line, or the whole
 * text when older content has changed. Its buttons call back into the log, which owns it.
 */
#include "app/log/Log.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <stdexcept>
#include <utility>

#include "runtime/core/Trace.h"

namespace app {

namespace {

constexpr std::string_view kChannel = "log";

// Members whose values are credentials, matched as the end of a member name.
constexpr std::array<std::string_view, 6> kCredentialNames{"auth_key", "vendor_key", "access_token",
                                                           "token",    "secret",     "password"};

// Lowers the text alone, so the word must already be in lower case; a word running past the end of
// the text does not match.
bool equalsIgnoreCase(std::string_view text, size_t at, std::string_view word) {
    if (at + word.size() > text.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(text[at + k])) != word[k]) return false;
    return true;
}

// The backslash counts as an end so that a bare value inside an escaped JSON string stops before
// the \" that follows it.
bool isValueEnd(char c) {
    return c == '&' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '\'' || c == ',' ||
           c == ';' || c == '}' || c == ']' || c == '\\';
}

size_t skipBlanks(std::string_view t, size_t k) {
    while (k < t.size() && (t[k] == ' ' || t[k] == '\t')) ++k;
    return k;
}

// At text[j], right after a credential name: the position where its value starts and where
// it ends, for "name=value" and for JSON members ("name": "value", also escaped inside a JSON
// string). False when no value follows.
bool findValue(std::string_view t, size_t j, size_t& begin, size_t& end) {
    if (j < t.size() && t[j] == '=') {
        begin = j + 1;
        end = begin;
        while (end < t.size() && !isValueEnd(t[end])) ++end;
        return end > begin;
    }
    // The closing quote of the member name: " or \".
    std::string_view quote;
    // The style of quote found here is also the one that must open and close the value, so
    // \"token\":\"abc\" yields abc.
    if (j < t.size() && t[j] == '"') quote = "\"";
    else if (j + 1 < t.size() && t[j] == '\\' && t[j + 1] == '"') quote = "\\\"";
    else return false;
    size_t k = skipBlanks(t, j + quote.size());
    if (k >= t.size() || t[k] != ':') return false;
    k = skipBlanks(t, k + 1);
    if (t.compare(k, quote.size(), quote) == 0) {
        begin = k + quote.size();
        end = begin;
        while (end < t.size()) {
            if (quote.size() == 1 && t[end] == '\\') {  // an escape inside a plain JSON string
                // Steps over the escaped character too, so that \" does not end the value early.
                // This can pass the end of the text when a backslash comes last, which the min
                // below corrects.
                end += 2;
                continue;
            }
            if (t.compare(end, quote.size(), quote) == 0) break;
            ++end;
        }
        end = std::min(end, t.size());
        return end > begin;
    }
    if (k < t.size() && (t[k] == '{' || t[k] == '['))
        return false;  // a structure: its members are looked at one by one
    // A bare JSON value such as 123 or null runs to the next delimiter.
    begin = k;
    end = begin;
    while (end < t.size() && !isValueEnd(t[end])) ++end;
    return end > begin;
}

// Tries the names at each position, so a longer name that ends in one, such as "my_token", matches
// at its tail. A name with no value after it is copied like other text.
std::string redactMembers(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    size_t i = 0;
    while (i < t.size()) {
        bool done = false;
        for (const auto name : kCredentialNames) {
            if (!equalsIgnoreCase(t, i, name)) continue;
            size_t begin = 0;
            size_t end = 0;
            if (!findValue(t, i + name.size(), begin, end)) continue;
            // Keeps the name, separator and opening quote; copying resumes at the value's end, so
            // "token=abc&x=1" loses just "abc".
            out.append(t.substr(i, begin - i));
            out += Log::REDACTED;
            i = end;
            done = true;
            break;
        }
        if (!done) out += t[i++];
    }
    return out;
}

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
    // An empty pattern matches at every position, and the loop would never end.
    if (what.empty()) return;
    size_t pos = 0;
    while ((pos = text.find(what, pos)) != std::string::npos) {
        text.replace(pos, what.size(), with);
        // Continues behind the inserted text, so a replacement that contains the pattern is not
        // replaced again.
        pos += with.size();
    }
}

// Gives the form a secret takes inside a URL: "a/b" becomes "a%2Fb", with upper-case hex digits.
std::string percentEncoded(std::string_view s) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace

Log::Log() = default;

void Log::addToLog(const LogType& type, std::string_view text) {
    if (!mIsEnable || text.empty()) return;
    std::string line = timeText();
    line += ' ';
    line += type.getText();
    // Masking comes before the text is stored, so the console and the clipboard both get the
    // masked form. The type's own text is not passed through it.
    line += redact(text, mSecrets);
    line += '\n';
    mLogText += line;
    const bool trimmed = trim();
    if (mIsViewConsole && mConsoleClip) {
        // After a trim the field's older lines no longer match the log, so the whole text is sent,
        // not just the line.
        if (trimmed) mConsoleClip->setText(mLogText);
        else mConsoleClip->appendText(line);
    }
}

void Log::enable(bool flag) { mIsEnable = flag; }

void Log::showConsole() {
    if (!mIsEnable || mIsViewConsole || !mConsoleClip) return;
    // An empty log still opens the console, so that Close has something to close.
    mConsoleClip->show(mLogText);
    // Asks the console instead of assuming success, since show may leave it off screen, for
    // instance when it has no parent.
    mIsViewConsole = mConsoleClip->isOnScreen();
}

void Log::hideConsole() {
    if (!mIsViewConsole) return;
    if (mConsoleClip) mConsoleClip->hide();
    mIsViewConsole = false;
}

void Log::setConsole(std::unique_ptr<ILogConsole> console) {
    if (mConsoleClip) {
        // The old console is hidden and loses its handlers, which capture this log, before it is
        // destroyed by the assignment below.
        hideConsole();
        mConsoleClip->setButtonHandlers({}, {}, {});
    }
    mConsoleClip = std::move(console);
    mIsViewConsole = false;
    if (mConsoleClip) {
        // The console belongs to the log, so its handlers never outlive it.
        mConsoleClip->setButtonHandlers([this] { onCopy(); }, [this] { onClear(); }, [this] { onClose(); });
    }
}

void Log::setClipboard(std::shared_ptr<rt::Clipboard> clipboard) { mClipboard = std::move(clipboard); }

void Log::setClock(const rt::Clock* clock) { mClock = clock; }

void Log::addSecret(std::string_view secret) {
    if (secret.empty()) return;
    // Registers the plain and the URL form; when encoding changes nothing the two are equal and
    // the second is dropped.
    for (const std::string& form : {std::string(secret), percentEncoded(secret)})
        if (std::find(mSecrets.begin(), mSecrets.end(), form) == mSecrets.end()) mSecrets.push_back(form);
    // Longest first: with "abc" ahead of "abcdef", the shorter one would be replaced inside the
    // longer and leave "def" readable.
    std::stable_sort(mSecrets.begin(), mSecrets.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    // Lines logged before the secret was known are cleaned as well, and a console on screen is
    // refreshed if that changed anything.
    std::string cleaned = redact(mLogText, mSecrets);
    if (cleaned == mLogText) return;
    mLogText = std::move(cleaned);
    if (mIsViewConsole && mConsoleClip) mConsoleClip->setText(mLogText);
}

void Log::setMaxTextBytes(size_t maxBytes) {
    mMaxTextBytes = std::max<size_t>(maxBytes, 64);
    if (trim() && mIsViewConsole && mConsoleClip) mConsoleClip->setText(mLogText);
}

std::string Log::redact(std::string_view text, const std::vector<std::string>& secrets) {
    std::string out(text);
    // Exact secrets go first, wherever they stand; the pass by member name then catches values
    // that were not registered.
    for (const auto& s : secrets) replaceAll(out, s, REDACTED);
    return redactMembers(out);
}

void Log::onCopy() {
    if (!mClipboard) {
        rt::traceWarning(kChannel, "no clipboard to copy the log to");
        return;
    }
    mClipboard->setText(mLogText);
}

void Log::onClear() {
    mLogText.clear();
    if (mIsViewConsole && mConsoleClip) mConsoleClip->setText(mLogText);
}

void Log::onClose() { hideConsole(); }

std::string Log::timeText() const {
    // A clock set from outside is borrowed, not owned, so it must live as long as the log uses it.
    const rt::Clock& clock = mClock ? *mClock : static_cast<const rt::Clock&>(mSystemClock);
    const int64_t ms = clock.wallMs();
    // Rounds down for times before 1970 too: -1 ms gives -1 and -1001 ms gives -2, where plain
    // division would give 0 and -1.
    const int64_t secs = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    const auto t = static_cast<std::time_t>(secs);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return "0:0:0";
    return std::to_string(local.tm_hour) + ":" + std::to_string(local.tm_min) + ":" + std::to_string(local.tm_sec);
}

bool Log::trim() {
    if (mLogText.size() <= mMaxTextBytes) return false;
    // Cuts down to three quarters of the limit, so that a full log is not trimmed again at the
    // next line. With a limit of 64 and 65 bytes held, the target is 48 and the cut starts at 17.
    const size_t target = mMaxTextBytes - mMaxTextBytes / 4;
    // Cut at a line start so that no line is kept in part; a single line longer than the
    // room is cut on a character edge.
    size_t cut = mLogText.size() - target;
    // Searching from cut - 1 keeps a cut that already stands at a line start. The size exceeds the
    // target here, so cut is at least 1 and the subtraction cannot wrap.
    const size_t lineStart = mLogText.find('\n', cut - 1);
    if (lineStart != std::string::npos && lineStart + 1 < mLogText.size()) {
        cut = lineStart + 1;
    } else {
        while (cut < mLogText.size() && (static_cast<unsigned char>(mLogText[cut]) & 0xC0) == 0x80) ++cut;
    }
    mLogText.erase(0, cut);
    return true;
}

}  // namespace app
