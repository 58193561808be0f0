#pragma once
#include <cstdint>
#include <string>

#include "runtime/value/Value.h"

namespace app {

// One player of a tournament rating, as one entry of the server's rating lists gave it.
class UserInRating {
public:
    // "user_id" (a number written in decimal), "rank" (0 when absent or no number), "money"
    // (as sent), "img" ("" when absent, empty, false or null) and "name" (may be "false").
    explicit UserInRating(const rt::Value& entry);

    const std::string& getUserId() const { return mId; }
    int32_t getRank() const { return static_cast<int32_t>(mRank); }
    const std::string& getMoney() const { return mMoney; }
    const std::string& getPhotoUrl() const { return mImage; }
    const std::string& getName() const { return mName; }

private:
    std::string mId;
    uint32_t mRank = 0;
    std::string mMoney;
    std::string mImage;
    std::string mName;
};

}  // namespace app
