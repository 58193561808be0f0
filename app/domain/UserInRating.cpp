/*
 * Reads one rating entry into display-ready texts and a numeric rank, falling back per member.
 */
#include "app/domain/UserInRating.h"

#include <algorithm>
#include <limits>

#include "app/domain/ResponseValues.h"

namespace app {

UserInRating::UserInRating(const rt::Value& entry) {
    mId = ResponseValues::toText(entry.get("user_id"));
    // readWholeNumber also accepts flags, so true would rank as 1 without the extra test. A rank
    // of -5 becomes 0.
    if (const auto rank = ResponseValues::readWholeNumber(entry.get("rank")); rank && !entry.get("rank").isBool())
        mRank = static_cast<uint32_t>(std::clamp<int64_t>(*rank, 0, std::numeric_limits<uint32_t>::max()));
    // A line always needs points: an entry without them has none.
    mMoney = entry.has("money") ? ResponseValues::toText(entry.get("money")) : "0";
    // toText would turn false into the text "false"; taking strings only leaves the address empty.
    if (const std::string* img = entry.get("img").stringPtr()) mImage = *img;
    mName = ResponseValues::toText(entry.get("name"));
}

}  // namespace app
