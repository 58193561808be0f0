// The dev server's tournaments on its clock: rounds, points from spins, the other players'
// pace, ratings, and what a round leaves when it ends.
#include "devserver/DevTournaments.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using devserver::DevTournaments;
using nlohmann::json;

// Two tournaments: "7" runs from 0 s for 100 s over slot 1 (BRAMBLO) and slot 14 (OSTRAVIN),
// "8" waits 50 s and runs 100 s over slot 6 (TAZZELI); 20 s pause between rounds. Two other
// players, one fast and one slow.
json fixture() {
    return {{"cycle_pause", 20},
            {"data",
             {{{"id", "7"},
               {"time_start", 0},
               {"duration", 100},
               {"coins_total", 1000},
               {"coins_win", {500, 300, 200}},
               {"slots", {1, 14}}},
              {{"id", "8"}, {"time_start", 50}, {"duration", 100}, {"coins_total", 99}, {"slots", {6}}}}},
            {"rating",
             {{{"user_id", "900001"}, {"money", "360000"}, {"name", "Fast"}, {"img", "http://x/f.png"}},
              {{"user_id", "900002"}, {"money", "3600"}, {"name", "Slow"}}}}};
}

DevTournaments make(uint64_t seed = 1) {
    return DevTournaments(
        fixture(),
        [](int64_t id) -> std::string {
            if (id == 1) return "BRAMBLO";
            if (id == 14) return "OSTRAVIN";
            if (id == 6) return "TAZZELI";
            return "";
        },
        [](int64_t id) { return id == 1 ? std::string("Bramblo") : std::string("Other"); }, seed);
}

const json& byId(const json& member, const std::string& id) {
    for (const auto& t : member["data"])
        if (t["id"] == id) return t;
    static const json none;
    return none;
}

TEST(DevTournaments, RoundsWaitRunPauseAndComeBackUnderANewId) {
    DevTournaments t = make();
    struct Case {
        double at;
        const char* id;
        int64_t toStart;
        int64_t toFinish;
    };
    // Entry 0 (period 120 s) and entry 1 (first start 50 s).
    const std::vector<Case> first = {
        {0, "7", 0, 100}, {99.5, "7", 0, 1}, {100, "7_1", 20, 120}, {130, "7_1", 0, 90}, {240, "7_2", 0, 100}};
    for (const auto& c : first) {
        const json m = t.member("u", "false", c.at, {});
        const json& entry = byId(m, c.id);
        ASSERT_FALSE(entry.is_null()) << c.at;
        EXPECT_EQ(entry["time_start"], c.toStart) << c.at;
        EXPECT_EQ(entry["time_left"], c.toFinish) << c.at;
        EXPECT_EQ(entry["slots"], json({1, 14}));
        EXPECT_EQ(entry["coins_total"], 1000);
    }
    EXPECT_EQ(byId(t.member("u", "false", 10, {}), "8")["time_start"], 40);
    EXPECT_EQ(t.roundIdAt(1, 160), "8_1");
}

TEST(DevTournaments, OnlySpinsOnTheTournamentsMachinesWhileItRunsCount) {
    DevTournaments t = make();
    t.recordSpin("u", "BRAMBLO", 40, 5);   // counts for 7
    t.recordSpin("u", "OSTRAVIN", 2, 6);   // counts for 7
    t.recordSpin("u", "VORRICK", 500, 7);  // no tournament
    t.recordSpin("u", "TAZZELI", 30, 10);  // 8 still waits
    t.recordSpin("u", "TAZZELI", 9, 60);   // 8 runs
    t.recordSpin("u", "BRAMBLO", 0, 61);   // a spin without a win takes part all the same
    t.recordSpin("u", "BRAMBLO", -5, 62);  // never lowers
    EXPECT_EQ(t.points("7", "u"), 42);
    EXPECT_EQ(t.points("8", "u"), 9);
    t.recordSpin("u", "BRAMBLO", 70, 105);  // in the pause
    EXPECT_EQ(t.points("7_1", "u"), 0);
}

TEST(DevTournaments, RatingsListTheLeadersAndThePlayersNeighbourhood) {
    DevTournaments t = make();
    t.recordSpin("me", "BRAMBLO", 100, 1);
    DevTournaments::Ask ask;
    ask.ratingId = "7";
    ask.top = true;
    ask.users = true;
    const json m = t.member("me", "Player", 50, ask);
    ASSERT_TRUE(m.contains("rating"));
    const json& top = m["rating"]["top"];
    ASSERT_EQ(top.size(), 3u);
    for (size_t i = 0; i < top.size(); ++i) {
        EXPECT_EQ(top[i]["rank"], i + 1);
        if (i == 0) continue;
        EXPECT_GE(std::stoll(top[i - 1]["money"].get<std::string>()), std::stoll(top[i]["money"].get<std::string>()));
    }
    // The fast player made about 100 a second for 50 s; the slow one about 1 a second.
    EXPECT_EQ(top[0]["user_id"], "900001");
    EXPECT_EQ(top[0]["img"], "http://x/f.png");
    EXPECT_EQ(top[1]["user_id"], "me");
    EXPECT_EQ(top[1]["money"], "100");
    EXPECT_EQ(top[1]["name"], "Player");
    EXPECT_EQ(m["rating"]["users"], top);  // three players: all of them are around me

    // Only what was asked, and only for a round that is listed.
    ask.top = false;
    EXPECT_FALSE(t.member("me", "Player", 50, ask)["rating"].contains("top"));
    ask.ratingId = "6";
    EXPECT_FALSE(t.member("me", "Player", 50, ask).contains("rating"));
    // A player who has not played stands last with no points.
    ask.ratingId = "7";
    const json other = t.member("new", "false", 50, ask)["rating"]["users"];
    EXPECT_EQ(other.back()["user_id"], "new");
    EXPECT_EQ(other.back()["money"], "0");
    EXPECT_EQ(other.back()["rank"], 4);
}

TEST(DevTournaments, OtherPlayersGainPointsSteadilyAndTheSameForOneSeed) {
    DevTournaments a = make(5), b = make(5), c = make(6);
    DevTournaments::Ask ask;
    ask.ratingId = "7";
    ask.top = true;
    auto fast = [&](DevTournaments& t, double at) {
        return std::stoll(t.member("u", "false", at, ask)["rating"]["top"][0]["money"].get<std::string>());
    };
    int64_t last = 0;
    for (double at : {0.0, 3.0, 10.0, 25.5, 60.0, 99.0}) {
        const int64_t now = fast(a, at);
        EXPECT_GE(now, last) << at;
        EXPECT_EQ(now, fast(b, at)) << at;
        last = now;
    }
    EXPECT_GT(last, 100 * 99 / 4);
    EXPECT_LT(last, 100 * 99 * 2);
    EXPECT_NE(fast(a, 99), fast(c, 99));
}

TEST(DevTournaments, AnEndedRoundIsSettledOnceWithRecordsPrizesAndHistory) {
    DevTournaments t = make();
    t.recordSpin("me", "BRAMBLO", 1000000, 10);  // far ahead of everybody
    t.recordSpin("you", "OSTRAVIN", 1, 10);
    EXPECT_TRUE(t.settle(99, 1.7e12).empty());
    const auto results = t.settle(101, 1.7e12);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].userId, "me");
    EXPECT_EQ(results[0].rank, 1u);
    EXPECT_EQ(results[0].coins, 500);
    EXPECT_EQ(results[1].userId, "you");
    EXPECT_EQ(results[1].rank, 4u);
    EXPECT_EQ(results[1].coins, 0);
    EXPECT_TRUE(t.settle(110, 1.7e12).empty());  // once

    DevTournaments::Ask history;
    history.history = true;
    const json mine = t.member("me", "Player", 110, history);
    ASSERT_TRUE(mine.contains("windows"));
    ASSERT_EQ(mine["windows"].size(), 1u);
    EXPECT_EQ(mine["windows"][0]["id"], "tournament_flash_finish");
    EXPECT_EQ(mine["windows"][0]["params"], json({{"rank", 1}, {"coins", 500}, {"slots", {1, 14}}}));
    EXPECT_FALSE(t.member("me", "Player", 111, {}).contains("windows"));  // handed out once
    ASSERT_EQ(mine["history"]["my"].size(), 1u);
    EXPECT_EQ(mine["history"]["my"][0]["slot_name"], "Bramblo");
    EXPECT_EQ(mine["history"]["my"][0]["coins_win"], 500);
    EXPECT_EQ(mine["history"]["my"][0]["rank"], 1);
    const json& all = mine["history"]["all"];
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["user_id"], "me");
    EXPECT_EQ(all[0]["coins_win"], 500);
    EXPECT_EQ(all[2]["rank"], 3);
    // One tournament: every winner row carries the same title and date.
    EXPECT_EQ(all[0]["time_start"], all[2]["time_start"]);
    EXPECT_EQ(all[0]["slot_name"], all[2]["slot_name"]);
    // The player without a prize has a record but no win.
    const json yours = t.member("you", "false", 110, history);
    EXPECT_EQ(yours["windows"][0]["params"]["rank"], 4);
    EXPECT_TRUE(yours["history"]["my"].empty());
    // The next round starts from nothing.
    EXPECT_EQ(t.points("7_1", "me"), 0);
}

TEST(DevTournaments, AMalformedFixtureGivesNoTournaments) {
    for (const json& f : {json(nullptr), json::array(), json({{"data", "x"}}), json({{"data", {1, "a", nullptr}}})}) {
        DevTournaments t(f, nullptr, nullptr, 1);
        t.recordSpin("u", "BRAMBLO", 5, 1);
        EXPECT_TRUE(t.settle(1e6, 0).empty());
        EXPECT_TRUE(t.member("u", "false", 10, {})["data"].empty()) << f.dump();
    }
}

}  // namespace
