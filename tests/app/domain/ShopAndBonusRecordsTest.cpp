/*
 * Checks how the shop catalogue, the wheel, the bonuses and the reminders are read from server
 * replies. Values come from stored replies or short inline JSON and go through each record's
 * constructor, factory or refresh method, and the getters are then compared. Well-formed,
 * refreshed and malformed input are all used, since the records convert wrong member types, hold
 * numbers within range and sometimes keep earlier values. Records that are refreshed in place
 * depend on order, because later checks build on what the previous reply left behind.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ReplyFixtures.h"
#include "app/domain/BonusNotificationsObject.h"
#include "app/domain/CommonBonus.h"
#include "app/domain/FriendsBonus.h"
#include "app/domain/ShopData.h"
#include "app/domain/WheelData.h"
#include "app/purchase/SaleType.h"
#include "app/purchase/ShopItem.h"
#include "tests/support/TraceCapture.h"

namespace {

using namespace app;
using namespace domain_test;

// ---- catalogue -------------------------------------------------------------------------------

TEST(ShopItem, UniqueIdSaleKindAndMiniShopRank) {
    const ShopItem item("coins_1", false, "d", "7", "Pack", 1.99, "s", "m", "coins", true, 5, 0, 5);
    // The unique id joins the id, the default flag, the item id, the name, the price and the type
    // with commas. The texts "d", "s" and "m" take no part in it.
    EXPECT_EQ(item.uniqueId, "coins_1,false,7,Pack,1.99,coins");
    EXPECT_FALSE(item.isSale());
    // Sale kinds are shared objects compared by address, so getSaleType must return a reference to
    // one of them and not a copy.
    EXPECT_EQ(&item.getSaleType(), &SaleType::NONE);
    EXPECT_EQ(item.getMiniShopSort(), INT32_MAX);

    // Only the exact lower-case texts name a sale. "BONUS", a number and null all fall back to
    // NONE, whose id is not above 0, so isSale is false.
    struct Case {
        const char* sale;
        const SaleType* kind;
    } sales[] = {{R"("bonus")", &SaleType::SALE_BONUS},
                 {R"("tier")", &SaleType::SALE_PRICE},
                 {R"("BONUS")", &SaleType::NONE},
                 {"1", &SaleType::NONE},
                 {"null", &SaleType::NONE}};
    for (const auto& c : sales) {
        SCOPED_TRACE(c.sale);
        const ShopItem s("i", true, "", "", "", 0, "", "", "", true, 0, 0, 0, json(c.sale));
        EXPECT_EQ(&s.getSaleType(), c.kind);
        EXPECT_EQ(s.isSale(), c.kind->getId() > 0);
    }
    EXPECT_EQ(SaleType::SALE_BONUS.getId(), 1);
    EXPECT_EQ(SaleType::SALE_PRICE.getId(), 2);

    // A missing, zero, unreadable or too large rank becomes INT32_MAX. Other values are converted:
    // 2.7 is cut to 2, the text "3" gives 3, and -1 is kept.
    struct Rank {
        const char* value;
        int32_t rank;
    } ranks[] = {{"2", 2},   {"0", INT32_MAX}, {"null", INT32_MAX},   {R"("3")", 3},
                 {"2.7", 2}, {"-1", -1},       {R"("x")", INT32_MAX}, {"1e20", INT32_MAX}};
    for (const auto& r : ranks) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(ShopItem("i", false, "", "", "", 0, "", "", "", true, 0, 0, 0, {}, json(r.value)).getMiniShopSort(),
                  r.rank);
    }
    // A whole price is written without a decimal part or an exponent, so 100000 stays "100000" in
    // the unique id.
    EXPECT_EQ(ShopItem("i", true, "", "7", "P", 100000, "", "", "t", true).uniqueId, "i,true,7,P,100000,t");
}

TEST(ShopData, CatalogueOfTheInitReply) {
    const ShopData shop = ShopData::createFromResponse(loadReply("init_reply.json").get("shop"));
    // ASSERT stops the test here if the count is wrong, because the entries are then read by
    // position.
    ASSERT_EQ(shop.coinsItems.size(), 3u);  // the null entry is skipped
    EXPECT_EQ(shop.saleTimeLeft, 3600);

    const ShopItem& first = shop.coinsItems[0];
    EXPECT_EQ(first.getId(), "tolvane.coins_1");
    EXPECT_FALSE(first.isDefault());
    EXPECT_EQ(first.getDescription(), "5000 credits");
    EXPECT_EQ(first.getItemId(), "1");
    EXPECT_EQ(first.getName(), "Pack 1");
    EXPECT_DOUBLE_EQ(first.getPrice(), 0.99);
    EXPECT_EQ(first.getStatId(), "shop_coins_1");
    EXPECT_EQ(first.getSuccessMessage(), "You purchased 5000 credits");
    EXPECT_EQ(first.getType(), "coins");
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(first.getCoinsCount(), 5000u);
    EXPECT_EQ(first.getBonus(), 0u);
    EXPECT_EQ(first.getCoinsTotal(), 5000u);
    // The rank is a member of its own and does not follow the position: the first entry has rank
    // 2.
    EXPECT_EQ(first.getMiniShopSort(), 2);
    EXPECT_FALSE(first.isSale());
    EXPECT_EQ(first.uniqueId, "tolvane.coins_1,false,1,Pack 1,0.99,coins");

    // Members of the wrong kind are converted: a numeric item id, a price text, a number as a
    // flag, a fraction cut off.
    const ShopItem& third = shop.coinsItems[1];
    EXPECT_TRUE(third.isDefault());
    EXPECT_EQ(third.getItemId(), "3");
    EXPECT_DOUBLE_EQ(third.getPrice(), 9.99);
    EXPECT_TRUE(third.isVisible());
    EXPECT_EQ(third.getCoinsCount(), 70000u);
    EXPECT_EQ(third.getMiniShopSort(), INT32_MAX);
    EXPECT_EQ(&third.getSaleType(), &SaleType::SALE_BONUS);
    EXPECT_EQ(third.uniqueId, "tolvane.coins_3,true,3,Pack 3,9.99,coins");

    const ShopItem& fifth = shop.coinsItems[2];
    EXPECT_FALSE(fifth.isDefault());       // an empty text is false
    EXPECT_EQ(fifth.getCoinsCount(), 0u);  // a negative count does not wrap
    EXPECT_EQ(&fifth.getSaleType(), &SaleType::SALE_PRICE);

    // A wheel product takes only the first ten members.
    ASSERT_EQ(shop.wheelItems.size(), 1u);
    const ShopItem& spin = shop.wheelItems[0];
    EXPECT_EQ(spin.getId(), "tolvane.wheel_spin");
    EXPECT_EQ(spin.getType(), "wheel");
    EXPECT_EQ(spin.getCoinsCount(), 0u);
    EXPECT_EQ(spin.getBonus(), 0u);
    EXPECT_EQ(spin.getCoinsTotal(), 0u);
    EXPECT_FALSE(spin.isSale());
    EXPECT_EQ(spin.getMiniShopSort(), INT32_MAX);
}

// A missing shop, sale or item list gives empty lists and 0 seconds rather than an error.
TEST(ShopData, MissingShopOrSale) {
    const ShopData none = ShopData::createFromResponse(rt::Value());
    EXPECT_TRUE(none.coinsItems.empty());
    EXPECT_TRUE(none.wheelItems.empty());
    EXPECT_EQ(none.saleTimeLeft, 0);
    EXPECT_EQ(ShopData::createFromResponse(json(R"({"sale": {}})")).saleTimeLeft, 0);
    // The time is converted from text, so "90" gives 90 seconds.
    EXPECT_EQ(ShopData::createFromResponse(json(R"({"sale": {"sale_left": "90"}})")).saleTimeLeft, 90);
    // An object where the item list belongs yields no items.
    EXPECT_EQ(ShopData::createFromResponse(json(R"({"items": {}})")).coinsItems.size(), 0u);

    testsupport::TraceCapture trace;
    const ShopData odd = ShopData::createFromResponse(loadReply("malformed_reply.json").get("shop"));
    EXPECT_TRUE(odd.coinsItems.empty());
    EXPECT_TRUE(odd.wheelItems.empty());
    EXPECT_EQ(odd.saleTimeLeft, 0);
    EXPECT_TRUE(trace.contains("not an object"));
}

// ---- wheel -----------------------------------------------------------------------------------

TEST(WheelData, ReadsTheWheelOfTheInitReply) {
    const WheelData wheel(loadReply("init_reply.json").get("wheel"));
    EXPECT_EQ(wheel.getWheelValues(),
              (std::vector<int32_t>{500, 1000, 1500, 2000, 2500, 3000, 5000, 7500, 10000, 25000}));
    EXPECT_EQ(wheel.getWheelId(), 2);
    EXPECT_TRUE(wheel.isFreeSpin());
    EXPECT_EQ(wheel.getWheelHistory(), (std::vector<int32_t>{100, 0, 0}));
    // The payment name is optional, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(wheel.getPaymentName());
    EXPECT_EQ(*wheel.getPaymentName(), "tolvane.wheel_spin");
}

TEST(WheelData, RefreshReplacesEveryFieldInPlace) {
    WheelData wheel(loadReply("init_reply.json").get("wheel"));
    // Reading through a pointer taken before the refresh shows that holders of the wheel see the
    // new values without fetching it again.
    const WheelData* held = &wheel;
    wheel.refresh(loadReply("refresh_reply.json").get("wheel"));
    EXPECT_TRUE(held->getWheelValues().empty());  // nine values
    EXPECT_EQ(held->getWheelId(), 3);
    EXPECT_FALSE(held->isFreeSpin());  // the text "true" is not JSON true
    EXPECT_EQ(held->getWheelHistory(), (std::vector<int32_t>{100, 250, 0}));
    // A refresh does not merge: the payment name from the first reply is gone, not carried over.
    EXPECT_FALSE(held->getPaymentName());

    wheel.refresh(rt::Value());  // no object: nothing changes
    EXPECT_EQ(wheel.getWheelId(), 3);
}

TEST(WheelData, ValuesNeedExactlyTenAndFreeSpinNeedsTrue) {
    // Eleven values are not cut to ten; any count but ten leaves the list empty. A free spin needs
    // JSON true, so neither 1 nor the text "true" will do.
    struct Case {
        const char* wheel;
        size_t values;
        bool free;
    } cases[] = {
        {R"({"wheel_data": [1,2,3,4,5,6,7,8,9,10], "wheel_spin_free": true})", 10, true},
        {R"({"wheel_data": [1,2,3,4,5,6,7,8,9,10,11], "wheel_spin_free": 1})", 0, false},
        {R"({"wheel_data": [1,2,3,4,5,6,7,8,9], "wheel_spin_free": "true"})", 0, false},
        {R"({"wheel_data": "ten"})", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wheel);
        const WheelData wheel(json(c.wheel));
        EXPECT_EQ(wheel.getWheelValues().size(), c.values);
        EXPECT_EQ(wheel.isFreeSpin(), c.free);
    }
    const WheelData odd(loadReply("malformed_reply.json").get("wheel"));
    EXPECT_TRUE(odd.getWheelHistory().empty());
    ASSERT_TRUE(odd.getPaymentName());
    EXPECT_EQ(*odd.getPaymentName(), "77");
}

// ---- friends and common bonus --------------------------------------------------------------

TEST(FriendsBonus, RefreshedInPlaceKeepsCoinsWithoutReels) {
    FriendsBonus bonus(at(loadReply("init_reply.json"), "user.bonus_friends"));
    EXPECT_EQ(bonus.getFriendsLimit(), 10u);
    EXPECT_EQ(bonus.getTimeLeft(), 86400u);
    EXPECT_EQ(bonus.getCoins(), 500u);

    bonus.setData(at(loadReply("refresh_reply.json"), "user.bonus_friends"));
    EXPECT_EQ(bonus.getFriendsLimit(), 12u);
    EXPECT_EQ(bonus.getTimeLeft(), 40u);
    // The limit and the time are replaced, while the coins stay at 500 from the first reply.
    EXPECT_EQ(bonus.getCoins(), 500u);

    // A null value changes nothing, which differs from the malformed object below, where the limit
    // and the time fall to 0.
    bonus.setData(rt::Value());
    EXPECT_EQ(bonus.getFriendsLimit(), 12u);

    bonus.setData(at(loadReply("malformed_reply.json"), "user.bonus_friends"));
    EXPECT_EQ(bonus.getFriendsLimit(), 0u);
    EXPECT_EQ(bonus.getTimeLeft(), 0u);  // -30 does not wrap
    EXPECT_EQ(bonus.getCoins(), 500u);   // an empty reels list keeps the coins

    EXPECT_EQ(FriendsBonus(json(R"({"limit": 3})")).getCoins(), 0u);
    // The first reel decides the coins: it is null here, so the 9 in the second is not used.
    EXPECT_EQ(FriendsBonus(json(R"({"reels": [null, {"coins": 9}]})")).getCoins(), 0u);
}

TEST(FriendsBonus, TimeLeftHoldsAtZero) {
    FriendsBonus bonus(json(R"({"time": 5})"));
    // The setter takes a signed number while the getter returns an unsigned one, so -1 has to
    // become 0 and not wrap to a huge value.
    for (const int32_t seconds : {-1, 0}) {
        bonus.setTimeLeft(seconds);
        EXPECT_EQ(bonus.getTimeLeft(), 0u);
    }
    bonus.setTimeLeft(7);
    EXPECT_EQ(bonus.getTimeLeft(), 7u);
}

TEST(CommonBonus, MissingTimeGivesNoRecordSoThePreviousStays) {
    const auto fromInit = CommonBonus::createFromResponse(at(loadReply("init_reply.json"), "user.bonus_common"));
    ASSERT_TRUE(fromInit);
    EXPECT_EQ(fromInit->leftTime, 600);
    EXPECT_EQ(fromInit->bonusTime, 600);

    // A time of 0 is a real value and still gives a record; only a missing or unusable time gives
    // none.
    const auto fromGet = CommonBonus::createFromResponse(at(loadReply("refresh_reply.json"), "user.bonus_common"));
    ASSERT_TRUE(fromGet);
    EXPECT_EQ(fromGet->leftTime, 0);
    EXPECT_EQ(fromGet->bonusTime, 0);

    EXPECT_FALSE(CommonBonus::createFromResponse(rt::Value()));
    EXPECT_FALSE(CommonBonus::createFromResponse(json(R"({"bonus_time": 600})")));
    EXPECT_FALSE(CommonBonus::createFromResponse(json(R"({"time": null})")));
    EXPECT_FALSE(CommonBonus::createFromResponse(at(loadReply("malformed_reply.json"), "user.bonus_common")));
    EXPECT_EQ(CommonBonus::createFromResponse(json(R"({"time": "45"})"))->leftTime, 45);
    // Built from a time alone, the record has a bonus time of 0.
    EXPECT_EQ(CommonBonus(12).bonusTime, 0);
}

// ---- reminders -------------------------------------------------------------------------------

TEST(BonusNotifications, CommonBonusRemindersInSeconds) {
    // The value is copied because the loaded reply is a temporary that is gone after this
    // statement; a reference into it would dangle.
    const rt::Value notify = at(loadReply("init_reply.json"), "user.bonus_common.notify");
    // The last argument selects how times are read: false takes them as numbers of seconds, true
    // as texts giving a time of day.
    const BonusNotificationsObject reminders(notify.get("data"), app::ResponseValues::toInt(notify.get("delta_time")),
                                             false);
    EXPECT_EQ(reminders.getDeltaTime(), 3600);
    const auto& data = reminders.getNotificationData();
    ASSERT_EQ(data.size(), 2u);  // no time, a null text and a null entry are skipped
    EXPECT_EQ(data[0].getTimeSeconds(), 0);
    EXPECT_EQ(data[0].getText(), "Your bonus is waiting!");
    EXPECT_EQ(data[0].getStatId(), "bonus_common_1");
    EXPECT_EQ(data[1].getTimeSeconds(), 7200);
    EXPECT_EQ(data[1].getStatId(), "bonus_common_2");

    const BonusNotificationsObject two(json(R"([{"time": 60, "text": "t", "id": "a"}, {"text": "only text"}])"), 0,
                                       false);
    ASSERT_EQ(two.getNotificationData().size(), 1u);
    EXPECT_EQ(two.getNotificationData()[0].getTimeSeconds(), 60);
    EXPECT_EQ(two.getNotificationData()[0].getStatId(), "a");

    // A null list gives no reminders, but the delta time passed in is still kept.
    EXPECT_TRUE(BonusNotificationsObject(rt::Value(), 5, false).getNotificationData().empty());
    EXPECT_EQ(BonusNotificationsObject(rt::Value(), 5, false).getDeltaTime(), 5);
}

TEST(BonusNotifications, DailyRemindersAtTimesOfDay) {
    const BonusNotificationsObject daily(at(loadReply("init_reply.json"), "user.bonus.notify.data"), 0, true);
    const auto& data = daily.getNotificationData();
    ASSERT_EQ(data.size(), 2u);
    // With the flag true, noon is held as seconds since midnight: 12 * 3600 = 43200.
    EXPECT_EQ(data[0].getTimeSeconds(), 12 * 3600);
    // A time that cannot be read does not drop the reminder. It stays in the list with -1, so
    // users of the list must check for that value.
    EXPECT_EQ(data[1].getTimeSeconds(), -1);  // "19:30" has two parts
    EXPECT_EQ(data[1].getText(), "New tournaments are running.");

    // Exactly three parts are needed, and the sum is hours * 3600 + minutes * 60 + seconds, so
    // 09:30:00 gives 32400 + 1800 = 34200. A total below 1 becomes -1, which includes midnight
    // written as 0:0:0, while 24:00:00 is accepted as 86400. An unreadable part counts as 0, so
    // "x:1:0" gives 60, and a sum too large for int32 is held at INT32_MAX.
    struct Case {
        const char* text;
        int32_t seconds;
    } cases[] = {{"09:30:00", 34200},
                 {"20:00:00", 72000},
                 {"24:00:00", 86400},
                 {"0:0:0", -1},
                 {"9:30", -1},
                 {"1:2:3:4", -1},
                 {"", -1},
                 {"x:1:0", 60},
                 {"-1:0:0", -1},
                 {"00:00:01", 1},
                 {"99999999999999:0:0", INT32_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BonusNotificationsObject::parseTimeOfDay(c.text), c.seconds);
    }
}

}  // namespace
