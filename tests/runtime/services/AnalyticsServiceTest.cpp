/*
 * Sends analytics hits to a log file and reads them back as one JSON object per line. Each test
 * gets its own path in the temporary directory, which the service has to create itself, and the
 * fixture's reader parses whatever was written there. The last test puts a plain file in the way
 * and counts the warnings instead.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/services/AnalyticsService.h"
#include "tests/support/TraceCapture.h"

namespace {

namespace fs = std::filesystem;

class LogFileAnalytics : public ::testing::Test {
protected:
    // The process id and the test name make the path unique among parallel runs. It is cleared but
    // not created, so the service starts without a directory.
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() / ("tolvane-analytics-" + std::to_string(::getpid()) + "-" +
                                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // Owner rights are added back first, because a directory without them could not be
        // emptied. The error code keeps a missing path from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    std::vector<nlohmann::json> lines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir_ / rt::LogFileAnalyticsService::FILE_NAME);
        // The parser throws on a line that is not complete JSON, which fails the test.
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    fs::path dir_;
};

TEST_F(LogFileAnalytics, WritesOneJsonLinePerHitInOrder) {
    {
        rt::LogFileAnalyticsService service(dir_ / "nested");
        EXPECT_TRUE(service.isSupported());
        service.send("UA-1", rt::AnalyticsHit::screenView("menu"));
        service.send("UA-1", rt::AnalyticsHit::event("click", "open_shop"));
        service.send("UA-2", rt::AnalyticsHit::exception(false, "boom\nat frame 1"));
    }
    dir_ /= "nested";
    const auto got = lines();
    // The line break inside the exception text is escaped by JSON, so three hits still make
    // exactly three lines.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], (nlohmann::json{{"tid", "UA-1"}, {"t", "screenview"}, {"screen", "menu"}}));
    EXPECT_EQ(got[1],
              (nlohmann::json{{"tid", "UA-1"}, {"t", "event"}, {"category", "click"}, {"action", "open_shop"}}));
    EXPECT_EQ(got[2], (nlohmann::json{
                          {"tid", "UA-2"}, {"t", "exception"}, {"fatal", false}, {"description", "boom\nat frame 1"}}));
}

TEST_F(LogFileAnalytics, AppendsToAnEarlierLogAndSurvivesBrokenText) {
    // This service lives only until the end of the statement, so the next one opens a log that
    // already has a line.
    rt::LogFileAnalyticsService(dir_).send("UA-1", rt::AnalyticsHit::screenView("menu"));
    rt::LogFileAnalyticsService second(dir_);
    // The byte 0xFF never occurs in valid UTF-8, and the JSON library by default throws when asked
    // to write it. The hit must still arrive as a readable line.
    second.send("UA-1", rt::AnalyticsHit::exception(false, std::string("bad \xff utf-8")));
    const auto got = lines();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]["screen"], "menu");
    EXPECT_EQ(got[1]["t"], "exception");
}

TEST_F(LogFileAnalytics, AnUnwritablePlaceIsReportedOnceAndHitsAreDropped) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "file") << "x";
    // Starts capturing before the service exists, so a warning counts whether it comes from the
    // constructor or from the first hit.
    testsupport::TraceCapture trace;
    rt::LogFileAnalyticsService service(dir_ / "file" / "below");  // a file stands in the way
    service.send("UA-1", rt::AnalyticsHit::screenView("menu"));
    service.send("UA-1", rt::AnalyticsHit::screenView("menu"));
    size_t warnings = 0;
    for (const auto& l : trace.lines())
        if (l.level == rt::TraceLevel::Warning && l.channel == "analytics") ++warnings;
    EXPECT_EQ(warnings, 1u);
}

}  // namespace
