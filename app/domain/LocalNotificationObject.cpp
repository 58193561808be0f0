/*
 * Stores the time unchecked, -1 included, and takes over both texts by move.
 */
#include "app/domain/LocalNotificationObject.h"

#include <utility>

namespace app {

LocalNotificationObject::LocalNotificationObject(int32_t time, std::string text, std::string statId)
    : mTime(time), mText(std::move(text)), mStatId(std::move(statId)) {}

}  // namespace app
