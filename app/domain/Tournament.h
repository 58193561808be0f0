#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// One tournament: its two countdowns, player count, prize pool, prizes by place and slots.
// A refresh of the tournament data updates a known tournament in place, so every display that
// holds it sees the new times.
class Tournament {
public:
    Tournament(std::string id, std::string name, int32_t timeToStart, int32_t timeToFinish, int32_t duration,
               int32_t userCount, int32_t coins, std::vector<int32_t> slotIds,
               std::optional<std::vector<int32_t>> coinsWin);

    // The short display text of a count: "0" for 0 or less, "1.23K" above 1000, "1.23M" above
    // 1000000 (two decimals at most, the point being the text set's number separator).
    static std::string convertIntToString(int32_t value);
    static std::string convertIntToString(int32_t value, std::string_view separator);

    // Both countdowns go down by step, never below 0.
    void refreshTime(int32_t step = 1);
    bool isValid() const { return !mSlotIds.empty(); }

    const std::vector<int32_t>& getSlots() const { return mSlotIds; }
    int32_t getTimeToStart() const { return mTimeToStart; }
    int32_t getTimeToFinish() const { return mTimeToFinish; }
    const std::string& getName() const { return mName; }
    const std::string& getId() const { return mId; }
    int32_t getDuration() const { return mDuration; }
    int32_t getUserCount() const { return mUserCount; }
    int32_t getCoins() const { return mCoins; }
    const std::optional<std::vector<int32_t>>& getCoinsWin() const { return mCoinsWin; }

    // Name, id and slots stay as first received.
    void refreshTimeData(int32_t timeToStart, int32_t timeToFinish, int32_t duration, int32_t userCount, int32_t coins,
                         std::optional<std::vector<int32_t>> coinsWin);

    std::string getTotalCoins() const { return convertIntToString(mCoins); }
    std::string getUsersCount() const { return convertIntToString(mUserCount); }
    // The prize of a place (0: first place); "" without a prize list or past its end.
    std::string getPrize(uint32_t place) const;

private:
    std::string mName;
    int32_t mTimeToStart;
    int32_t mTimeToFinish;
    int32_t mUserCount;
    int32_t mCoins;
    std::vector<int32_t> mSlotIds;
    std::string mId;
    int32_t mDuration;
    std::optional<std::vector<int32_t>> mCoinsWin;
};

}  // namespace app
