// The game-services sandbox: sign-ins and their scripted outcomes, leaderboards that keep the
// best score, achievements' steps and unlocks, and the spin-win message after a spin.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "tests/app/devserver/DevServerHarness.h"

namespace {

using devtest::DevServerTest;
using json = nlohmann::json;
using SignIn = devserver::GameServicesSandbox::SignIn;

// Sends JSON to the sandbox under /games/; sign-in outcomes are scripted directly on the server
// object.
class GameServicesSandboxTest : public DevServerTest {
protected:
    // Returns the parsed body for refusals too, so error replies must also be JSON. Many calls
    // below drop the result, because the status check inside is their whole assertion.
    json games(const std::string& operation, const json& body, int status = 200) {
        const std::string text = body.dump();
        const auto e = exchange("POST /games/" + operation +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                "Content-Length: " +
                                std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" + text);
        EXPECT_EQ(e.status(), status) << operation << ": " << e.received;
        return parse(e);
    }
    // Needs a successful sign-in: without a string "player_id" the get throws and the test fails
    // there.
    std::string signIn(const std::string& account = devtest::kVendor) {
        return games("sign_in", {{"account", account}})["player_id"].get<std::string>();
    }
};

TEST_F(GameServicesSandboxTest, AnAccountSignsInAsOnePlayer) {
    const std::string first = signIn();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(signIn(), first) << "the same account is the same player";
    EXPECT_NE(signIn("another-device"), first);
    EXPECT_EQ(server->gameServices().playerOf(devtest::kVendor), first);

    // Only the next sign-in is refused, with 401. The one after it must give the same player, so a
    // refusal does not reset the account.
    server->gameServices().scriptSignIn(SignIn::Refuse);
    EXPECT_EQ(games("sign_in", {{"account", devtest::kVendor}}, 401)["error"], "sign_in_refused");
    EXPECT_EQ(signIn(), first) << "a script is used once";
    games("sign_in", {{"account", "with blank"}}, 400);
    games("sign_in", json::array(), 400);
}

TEST_F(GameServicesSandboxTest, BoardsKeepTheBestScoreAndRankThePlayerAmongRivals) {
    const std::string me = signIn();
    const std::string board = "CgkIx9TolvaneEAILe";
    json before = games("scores", {{"player_id", me}, {"leaderboard", board}});
    EXPECT_EQ(before["leaderboard"], board);
    // Before the player has submitted a score the board lists four entries and leaves the player
    // out.
    ASSERT_EQ(before["scores"].size(), 4u) << "the rivals";
    // Compares neighbours from the second entry on; equal scores are allowed, a rise is not.
    for (size_t i = 1; i < before["scores"].size(); ++i)
        EXPECT_GE(before["scores"][i - 1]["score"].get<int64_t>(), before["scores"][i]["score"].get<int64_t>());

    // The reply carries the stored best and not the score just sent: 500 gives 500, then 200 still
    // gives 500.
    EXPECT_EQ(games("submit", {{"player_id", me}, {"leaderboard", board}, {"score", 500}})["score"], 500);
    EXPECT_EQ(games("submit", {{"player_id", me}, {"leaderboard", board}, {"score", 200}})["score"], 500)
        << "a lower score does not replace the best";
    const json after = games("scores", {{"player_id", me}, {"leaderboard", board}});
    // Four rivals and the player make five. With 500 the player is last, and since ranks count
    // from 1 that is rank 5.
    ASSERT_EQ(after["scores"].size(), 5u);
    const json& last = after["scores"].back();
    EXPECT_EQ(last["player_id"], me);
    EXPECT_EQ(last["score"], 500);
    EXPECT_EQ(last["rank"], 5);

    // The empty id is the overall board.
    games("submit", {{"player_id", me}, {"leaderboard", "CgkIx9TolvaneEAILa"}, {"score", 999999}});
    // The score went in under one id and is read back under the empty one, which the reply repeats
    // as sent. 999999 is enough to lead the list.
    const json general = games("scores", {{"player_id", me}, {"leaderboard", ""}});
    EXPECT_EQ(general["leaderboard"], "");
    EXPECT_EQ(general["scores"][0]["player_id"], me);

    // A negative score or one sent as text is a bad request (400), while an unknown player is an
    // unauthorised one (401), for reading as well as for submitting.
    games("submit", {{"player_id", me}, {"leaderboard", board}, {"score", -1}}, 400);
    games("submit", {{"player_id", me}, {"leaderboard", board}, {"score", "7"}}, 400);
    games("submit", {{"player_id", "nobody"}, {"leaderboard", board}, {"score", 7}}, 401);
    games("scores", {{"player_id", "nobody"}, {"leaderboard", board}}, 401);
}

TEST_F(GameServicesSandboxTest, AchievementsAdvanceSetAndUnlock) {
    const std::string me = signIn();
    // Increments add up, 2 + 3 = 5, whereas set_steps keeps the larger value: 4 after 5 leaves 5.
    // An achievement named for the first time starts from 0, so setting 9 on A2 gives 9.
    EXPECT_EQ(games("increment", {{"player_id", me}, {"achievement", "A1"}, {"steps", 2}})["achievement"]["steps"], 2);
    EXPECT_EQ(games("increment", {{"player_id", me}, {"achievement", "A1"}, {"steps", 3}})["achievement"]["steps"], 5);
    EXPECT_EQ(games("set_steps", {{"player_id", me}, {"achievement", "A1"}, {"steps", 4}})["achievement"]["steps"], 5)
        << "steps never go back";
    EXPECT_EQ(games("set_steps", {{"player_id", me}, {"achievement", "A2"}, {"steps", 9}})["achievement"]["steps"], 9);
    EXPECT_EQ(games("unlock", {{"player_id", me}, {"achievement", "A3"}})["achievement"]["unlocked"], true);
    // Zero steps and an empty id are refused. The list read next shows that they changed nothing:
    // A1 is still at 5 and there are still three entries.
    games("increment", {{"player_id", me}, {"achievement", "A1"}, {"steps", 0}}, 400);
    games("increment", {{"player_id", me}, {"achievement", ""}, {"steps", 1}}, 400);
    const json list = games("achievements", {{"player_id", me}})["achievements"];
    ASSERT_EQ(list.size(), 3u);
    // The outer parentheses keep the macro from splitting its argument at the commas inside the
    // braces. Unlocking and steps are independent: A3 is unlocked with 0 steps.
    EXPECT_EQ(list[0], (json{{"id", "A1"}, {"steps", 5}, {"unlocked", false}}));
    EXPECT_EQ(list[2], (json{{"id", "A3"}, {"steps", 0}, {"unlocked", true}}));
    games("nothing", json::object(), 404);
}

}  // namespace
