#include "app/controller/GameControllerData.h"

#include "app/domain/ResponseValues.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {

using RV = ResponseValues;

}  // namespace

GameControllerData::InitChanges GameControllerData::readInitRecords(const rt::Value& reply,
                                                                    const SlotActive& isActive) {
    InitChanges changes;
    // 1. The shop catalogue with its sale countdown.
    mShopData = ShopData::createFromResponse(reply.get("shop"));
    // 2. The menu message; a reply without one removes it at once.
    const rt::Value& mainMenu = reply.get("main_menu");
    mMenuMessage = RV::isPresent(mainMenu) ? MenuMessage::createFromResponse(mainMenu) : std::nullopt;
    // 3. The friends bonus, refreshed in place; without one its window closes.
    const rt::Value& bonusFriends = RV::path(reply, "user.bonus_friends");
    if (RV::isPresent(bonusFriends)) {
        if (mFriendsBonus) mFriendsBonus->setData(bonusFriends);
        else mFriendsBonus = std::make_unique<FriendsBonus>(bonusFriends);
    } else {
        changes.friendsBonusGone = true;
        mFriendsBonus.reset();
    }
    // 4. The wheel of bonuses, refreshed in place; without one its window closes.
    changes.hasWheel = readWheel(reply) != nullptr;
    // 5. The tournaments; without them there are none.
    if (!readTournaments(reply)) mFlashTournaments.reset();
    // 6. The selectable avatars and the player's own.
    readAvatars(reply);
    // 7. The slot list, ordered by what the slot host has.
    mSlots = SlotData::createList(reply.get("slots"), isActive);
    // 8. The windows to open after start.
    if (mStartShowWindows) mStartShowWindows->setData(reply.get("windows"));
    else mStartShowWindows = std::make_unique<StartWindowsArray>(reply.get("windows"));
    // 9. The news still to show.
    if (reply.get("news").isList()) mVectorNews = News::createList(reply.get("news"));
    else mVectorNews.reset();
    // 10. The common bonus; a reply without its time keeps the bonus the lobby has.
    if (auto bonus = CommonBonus::createFromResponse(RV::path(reply, "user.bonus_common"))) mCommonBonus = bonus;
    else rt::traceWarning(kChannel, "init: no common-bonus time in the reply; the countdown goes on as it was");
    // 11. The reminders of the common bonus and the daily schedule.
    const rt::Value& commonNotify = RV::path(reply, "user.bonus_common.notify");
    if (RV::isPresent(commonNotify))
        mCommonBonusNotify.emplace(commonNotify.get("data"), RV::toInt(commonNotify.get("delta_time")), false);
    else mCommonBonusNotify.reset();
    const rt::Value& schedule = RV::path(reply, "user.bonus.notify.data");
    if (RV::isPresent(schedule)) mScheduleBonusNotify.emplace(schedule, 0, true);
    else mScheduleBonusNotify.reset();
    return changes;
}

void GameControllerData::readAvatars(const rt::Value& reply) {
    const rt::Value& icons = RV::path(reply, "images.users_icons");
    mCustomAvatars.reset();
    mUserCustomAvatarId = -1;
    if (!icons.isList()) return;
    const rt::Value& iconId = RV::path(reply, "user.icon_id");
    int32_t wanted = -1;
    if (RV::isPresent(iconId) && !(iconId.isString() && iconId.asString() == "false")) wanted = RV::toInt(iconId);
    std::vector<CustomUserAvatarData> kept;
    for (size_t i = 0; i < icons.size(); ++i) {
        const rt::Value& entry = icons.at(i);
        if (!entry.isMap() || !RV::isPresent(entry.get("id")) || !RV::isPresent(entry.get("image_url"))) continue;
        kept.emplace_back(RV::toInt(entry.get("id")), RV::toText(entry.get("image_url")));
    }
    if (kept.empty()) return;
    for (const auto& a : kept)
        if (a.id == wanted) mUserCustomAvatarId = wanted;
    mCustomAvatars = std::move(kept);
}

bool GameControllerData::readTournaments(const rt::Value& reply) {
    const rt::Value& data = reply.get("tournament_flash");
    if (reply.isNull() || !RV::isPresent(data)) return false;
    if (mFlashTournaments) mFlashTournaments->refreshData(data);
    else mFlashTournaments = std::make_unique<FlashTournaments>(data);
    return true;
}

const WheelData* GameControllerData::readWheel(const rt::Value& reply) {
    const rt::Value& wheel = reply.get("wheel");
    if (reply.isNull() || !RV::isPresent(wheel)) {
        mWheelData.reset();
        return nullptr;
    }
    if (mWheelData) mWheelData->refresh(wheel);
    else mWheelData = std::make_unique<WheelData>(wheel);
    return mWheelData.get();
}

bool GameControllerData::readCommonBonus(const rt::Value& reply) {
    const rt::Value& time = RV::path(reply, "user.bonus_common.time");
    if (!RV::readWholeNumber(time)) return false;
    mCommonBonus = CommonBonus(RV::toInt(time));
    return true;
}

GameControllerData::TickChanges GameControllerData::countDown() {
    TickChanges changes;
    // 1. The common bonus, not below 0.
    if (mCommonBonus) {
        mCommonBonus->leftTime = mCommonBonus->leftTime > 0 ? mCommonBonus->leftTime - 1 : 0;
        changes.commonBonusTime = mCommonBonus->leftTime;
    }
    // 2. The sale: at 1 it stays and asks for a refresh of the catalogue; otherwise it goes down.
    if (mShopData) {
        if (mShopData->saleTimeLeft == 1) changes.saleRefreshDue = true;
        else if (mShopData->saleTimeLeft > 0) --mShopData->saleTimeLeft;
    }
    // 3. The menu message, dropped once it reaches 0.
    if (mMenuMessage) {
        mMenuMessage->setTimeLeft(mMenuMessage->getTimeLeft() - 1);
        if (mMenuMessage->getTimeLeft() == 0) mMenuMessage.reset();
    }
    // 4. The friends bonus.
    if (mFriendsBonus) mFriendsBonus->setTimeLeft(static_cast<int32_t>(mFriendsBonus->getTimeLeft()) - 1);
    // 5. The tournaments' times; a tournament that has run out asks for fresh data.
    if (mFlashTournaments) {
        for (const auto& t : mFlashTournaments->getTournaments())
            changes.tournamentStarted = changes.tournamentStarted || (t && t->isValid() && t->getTimeToStart() == 1);
        mFlashTournaments->refreshTime();
        changes.tournamentsNeedData = mFlashTournaments->isNeedRefreshData();
    }
    return changes;
}

}  // namespace app
