#pragma once
#include <functional>
#include <memory>
#include <string>

namespace rt {
class Clock;
struct Event;
}  // namespace rt

namespace app {

class NativeAlert;

// Asks the player in the native alert dialog to rate the application: ten minutes after the
// user's first login with this version, again 72 hours after "Remind me later", never again on
// its own once rated or declined. The state is stored per user and application version.
class RateManager {
public:
    static constexpr double START_DELAY = 600000;
    static constexpr double LATTER_DELAY = 72.0 * 3600 * 1000;

    // afterAnswer runs after every answer (the shell restores its full-screen mode there).
    RateManager(std::string userId, std::string systemVersion, std::string language, std::string appVersion,
                const rt::Clock& clock, std::function<void()> afterAnswer = {});
    ~RateManager();

    // Binds the prompt to the user and loads the user's state; a user without one starts it now.
    void init(std::string userId, std::string systemVersion, std::string language);
    // Shows the dialog when forced or due.
    void showRateWindow(bool force);
    // Opens the application's store page.
    void rate();
    // An answer of the dialog: the pressed button's number as text.
    void closeHandler(const std::string& index);

    // Milliseconds since 1970: minus the first login, the "later" time, or 0 once answered.
    double getLastTime() const { return mLastTime; }
    bool isDue() const;

private:
    double nowMs() const;
    void store() const;

    double mLastTime = 0;
    std::string mUserId;
    std::string mSystemVersion;
    std::string mLanguage;
    std::string mAppVersion;
    const rt::Clock& mClock;
    std::function<void()> mAfterAnswer;
    std::shared_ptr<NativeAlert> mAlert;
};

}  // namespace app
