/*
 * Keeps the state of one tournament and produces its short display texts. refreshTime moves the
 * countdowns on locally between replies, while refreshTimeData overwrites them with newly received
 * values. Prizes, the pool and the player count share convertIntToString, which picks a unit and
 * leaves rounding and the separator to shortText.
 */
#include "app/domain/Tournament.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "app/domain/ResponseValues.h"
#include "app/localisation/LanguageManager.h"

namespace app {

namespace {

std::string shortText(int32_t value, double unit, std::string_view separator, const char* suffix) {
    // Adding 0.5 before floor rounds to the nearest hundredth: 1234 with unit 1000 gives 123.4,
    // then 123, then 1.23.
    const double rounded = std::floor(static_cast<double>(value) / unit * 100.0 + 0.5) / 100.0;
    std::string text = ResponseValues::numberText(rounded);
    // A whole result has no point to replace, so 2000 becomes "2K".
    if (const auto dot = text.find('.'); dot != std::string::npos) text.replace(dot, 1, separator);
    return text + suffix;
}

int32_t countDown(int32_t value, int32_t step) {
    // The 64-bit difference cannot overflow, even for a negative step, which raises the value; the
    // result is then capped at INT32_MAX.
    const int64_t next = static_cast<int64_t>(value) - step;
    return next > 0 ? static_cast<int32_t>(std::min<int64_t>(next, INT32_MAX)) : 0;
}

}  // namespace

Tournament::Tournament(std::string id, std::string name, int32_t timeToStart, int32_t timeToFinish, int32_t duration,
                       int32_t userCount, int32_t coins, std::vector<int32_t> slotIds,
                       std::optional<std::vector<int32_t>> coinsWin)
    : mName(std::move(name)),
      mTimeToStart(timeToStart),
      mTimeToFinish(timeToFinish),
      mUserCount(userCount),
      mCoins(coins),
      mSlotIds(std::move(slotIds)),
      mId(std::move(id)),
      mDuration(duration),
      mCoinsWin(std::move(coinsWin)) {}

std::string Tournament::convertIntToString(int32_t value) {
    const auto texts = LanguageManager::getInstance().getTexts();
    // Without a loaded text set the plain point serves as separator.
    return convertIntToString(value, texts ? texts->getNumbersSeparator() : std::string("."));
}

std::string Tournament::convertIntToString(int32_t value, std::string_view separator) {
    if (value <= 0) return "0";
    // Both bounds are exclusive: 1000 prints as "1000", 1001 as "1K" and 1000000 as "1000K".
    if (value > 1000000) return shortText(value, 1000000.0, separator, "M");
    if (value > 1000) return shortText(value, 1000.0, separator, "K");
    return std::to_string(value);
}

void Tournament::refreshTime(int32_t step) {
    mTimeToStart = countDown(mTimeToStart, step);
    mTimeToFinish = countDown(mTimeToFinish, step);
}

void Tournament::refreshTimeData(int32_t timeToStart, int32_t timeToFinish, int32_t duration, int32_t userCount,
                                 int32_t coins, std::optional<std::vector<int32_t>> coinsWin) {
    mTimeToStart = timeToStart;
    mTimeToFinish = timeToFinish;
    mDuration = duration;
    mUserCount = userCount;
    mCoins = coins;
    // The prize list is replaced even by none, after which getPrize returns "" for each place.
    mCoinsWin = std::move(coinsWin);
}

std::string Tournament::getPrize(uint32_t place) const {
    if (!mCoinsWin || place >= mCoinsWin->size()) return "";
    return convertIntToString((*mCoinsWin)[place]);
}

}  // namespace app
