// The dev server's wheel of bonuses: a day's tries with its free spin and the spins bought
// through the billing sandbox, the prizes that rise with each try, the history and the day's
// end, a new day's fresh start, the draw of the stop sector and the win credited once and
// pushed over the app socket.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "devserver/Base64.h"
#include "tests/app/devserver/DevServerHarness.h"

namespace devtest {
namespace {

using nlohmann::json;

class WheelServerTest : public DevServerTest {
protected:
    // Only reads the state and uses up no spin, so the tests call it before and after a try to see
    // what changed.
    json wheel(const Session& s) { return call("wheel_data_get", s)["wheel"]; }
    // A spin bought in the billing sandbox and confirmed by "payment".
    json buySpin(const Session& s) {
        // The receipt comes straight from the billing handler. The payment call wants it packed
        // twice: the receipt's JSON as base64, inside a JSON array that is itself sent as text.
        const json receipt =
            server->billing()
                .handle(
                    "purchase",
                    json{{"account", kVendor}, {"product_id", "tolvane.wheel_spin"}, {"developer_payload", "p"}}.dump())
                .body["purchase"];
        return call(
            "payment", s,
            {{"receipts", json::array({devserver::base64Encode(receipt.dump())}).dump()}, {"newFormat", "true"}});
    }
    // Adds 20 % of the base prize for each try already made and cuts the raise down to a multiple
    // of ten. A base of 130 gives 26, cut to 20, so 150 after one try, and 52, cut to 50, so 180
    // after two.
    static std::vector<int64_t> raised(const json& base, int tries) {
        std::vector<int64_t> out;
        for (const auto& v : base) out.push_back(v.get<int64_t>() + (v.get<int64_t>() * 20 * tries / 100) / 10 * 10);
        return out;
    }
    void nextDay() { clock.advanceMs(86'400'000); }
};

TEST_F(WheelServerTest, ADaysTriesAreTheFreeSpinAndBoughtOnesUntilTheLimit) {
    const Session s = login();
    const json first = wheel(s);
    // Kept from before the first spin, because the loop computes its raised prizes from it and the
    // next day must show it again.
    const json base = first["wheel_data"];
    ASSERT_EQ(base.size(), 10u);
    EXPECT_EQ(first["wheel_id"], 1);
    EXPECT_EQ(first["wheel_spin_free"], true);
    EXPECT_EQ(first["wheel_history"], json::array({0, 0, 0}));
    EXPECT_EQ(first["wheel_pay_id"], "tolvane.wheel_spin");

    std::vector<int64_t> wins;
    int64_t credit = server->user(s.userId)->credit;
    // Try 0 uses the free spin. Tries 1 and 2 first have to be refused and then paid for.
    for (int tryNo = 0; tryNo < 3; ++tryNo) {
        SCOPED_TRACE(tryNo);
        if (tryNo > 0) {
            // The default of true makes a reply without "complete" fail here, so a refusal has to
            // say false itself.
            EXPECT_FALSE(call("wheel_data_spin", s).value("complete", true)) << "nothing to spin before buying";
            const json paid = buySpin(s);
            EXPECT_EQ(paid["user"]["wheel"], true);
            EXPECT_EQ(wheel(s)["wheel_spin_free"], true) << "a bought spin waits to be used";
        }
        // Read before the spin, since afterwards the wheel already shows the next try's prizes.
        const json values = wheel(s)["wheel_data"];
        EXPECT_EQ(values.get<std::vector<int64_t>>(), raised(base, tryNo)) << "prizes rise with each try";
        const json spin = call("wheel_data_spin", s)["wheel"];
        ASSERT_TRUE(spin.is_object());
        // In a spin's reply "wheel_id" is the sector where the wheel stops, while in the wheel's
        // state it is a running number. The two asserts below guard its use as an index.
        const int index = spin["wheel_id"];
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 10);
        EXPECT_EQ(spin["wheel_data"], values);
        EXPECT_EQ(spin["coins_win"], values[static_cast<size_t>(index)]);
        wins.push_back(spin["coins_win"].get<int64_t>());
        // A running total over all tries, so a win credited twice, or credit changed by a
        // purchase, shows up in the comparison.
        credit += wins.back();
        EXPECT_EQ(server->user(s.userId)->credit, credit) << "the win is credited once";
        const json after = wheel(s);
        // The number starts at 1 and grows with each spin: after try 0 it is 2, after try 2 it is
        // 4.
        EXPECT_EQ(after["wheel_id"], tryNo + 2);
        EXPECT_EQ(after["wheel_spin_free"], false);
        EXPECT_EQ(after["wheel_history"][static_cast<size_t>(tryNo)], wins.back());
    }
    // The day's limit: a spin bought now waits for tomorrow.
    EXPECT_EQ(wheel(s)["wheel_history"].get<std::vector<int64_t>>(), wins);
    // The purchase itself goes through; it is the spin that gets refused, with an error of its own
    // and no change in credit.
    buySpin(s);
    const json limit = call("wheel_data_spin", s);
    EXPECT_FALSE(limit.value("complete", true));
    EXPECT_EQ(limit.value("error", ""), "day_limit");
    EXPECT_EQ(server->user(s.userId)->credit, credit);
    // Held in a local because log refers into it.
    const auto account = server->user(s.userId);
    ASSERT_TRUE(account.has_value());
    const auto& log = account->wheelLog;
    ASSERT_EQ(log.size(), 3u);
    EXPECT_FALSE(log[0].paid);
    EXPECT_TRUE(log[1].paid);
    EXPECT_TRUE(log[2].paid);

    // A new day: fresh tries, the base prizes, its free spin and yesterday's bought one.
    nextDay();
    const json tomorrow = wheel(s);
    EXPECT_EQ(tomorrow["wheel_history"], json::array({0, 0, 0}));
    EXPECT_EQ(tomorrow["wheel_data"], base);
    EXPECT_EQ(tomorrow["wheel_spin_free"], true);
    EXPECT_EQ(tomorrow["wheel_id"], 4) << "the wheel id counts every spin made";
    // Two spins are there today, the free one and the one left over. The third call is refused for
    // want of a spin, not for the day's limit of three.
    EXPECT_TRUE(call("wheel_data_spin", s)["wheel"].is_object());
    EXPECT_TRUE(call("wheel_data_spin", s)["wheel"].is_object()) << "yesterday's bought spin";
    EXPECT_FALSE(call("wheel_data_spin", s).value("complete", true));
    // The log keeps yesterday's entries in front, so its first and last entries lie one day apart.
    EXPECT_EQ(server->user(s.userId)->wheelLog.back().day, server->user(s.userId)->wheelLog.front().day + 1);
}

TEST_F(WheelServerTest, TheWinIsPushedOverTheAppSocketOnce) {
    const Session s = login();
    LineClient c(loop, server->appSocketPort());
    c.sendLine("atolvane|gp|" + s.userId + "|" + s.authKey);
    // Signing in brings two lines. Waiting for them fixes the places of the pushed ones at 2 and
    // 3.
    ASSERT_TRUE(pump([&] { return c.lines().size() >= 2; }));
    const json spin = call("wheel_data_spin", s)["wheel"];
    ASSERT_TRUE(spin.is_object());
    const int64_t credit = server->user(s.userId)->credit;
    ASSERT_TRUE(pump([&] { return c.lines().size() >= 4; }));
    EXPECT_EQ(c.lines()[2], "C" + std::to_string(credit) + "|0|T");
    EXPECT_NE(c.lines()[3].find("|achive_wheel_spin"), std::string::npos);
    // A spin refused credits and pushes nothing.
    EXPECT_FALSE(call("wheel_data_spin", s).value("complete", true));
    // A line that must not come cannot be waited for, so the loop runs on a little before the
    // lines are counted.
    loop.advance(50);
    const auto lines = c.lines();
    // One credit line belongs to the sign-in and one to the win; a third would mean a second push.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind('C', 0) == 0; }), 2);
    EXPECT_EQ(server->user(s.userId)->credit, credit);
}

TEST_F(WheelServerTest, EverySectorIsDrawnAboutAsOftenAsAnother) {
    devserver::ApplicationServer& app = server->application();
    // A reference to the server's own account, so the loop below can reset it between draws.
    devserver::User& user = server->addGuest("draw-device");
    devserver::FormFields fields = signedFields("draw-device");
    fields["user_id"] = user.userId;
    fields["auth_key"] = user.authKey;
    std::map<int, int> counts;
    const int spins = 5000;
    for (int i = 0; i < spins; ++i) {
        // Clearing the day's history and handing the free spin back keeps the draws from running
        // into the limit of three.
        user.wheelHistory.assign(3, 0);
        user.wheelFreeSpin = true;
        const auto reply = app.handle("wheel_data_spin", fields);
        ASSERT_EQ(reply.status, 200);
        counts[reply.body["wheel"]["wheel_id"].get<int>()]++;
    }
    // A sector that was never drawn has no entry in the map and would escape the loop below.
    ASSERT_EQ(counts.size(), 10u);
    for (const auto& [sector, n] : counts) {
        // The mean is 500 per sector, so 380 to 620 passes. The standard deviation is about 21,
        // which puts the bounds more than five of them away, and a fair draw hardly ever fails.
        EXPECT_GE(n, spins / 10 - 120) << sector;
        EXPECT_LE(n, spins / 10 + 120) << sector;
    }
}

}  // namespace
}  // namespace devtest
