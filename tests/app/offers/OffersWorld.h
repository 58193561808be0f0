#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GoogleAnalytics.h"
#include "app/offers/AdColonyOffer.h"
#include "app/offers/ChartBoostOffer.h"
#include "app/offers/OffersManager.h"
#include "app/offers/VungleOffer.h"
#include "runtime/value/Value.h"
#include "tests/app/controller/LobbyWorld.h"
#include "tests/support/RecordingAnalyticsService.h"
#include "tests/support/RecordingVideoSdks.h"

namespace offerstest {

rt::Value valueOf(const nlohmann::json& j);

// An "offers" object: coins and the video list as (name, weight) pairs.
nlohmann::json offers(int coins, const std::vector<std::pair<std::string, int>>& videos);

// The three networks' recording SDKs with ids, the analytics recorder and the view, each test
// starting a fresh application run (the networks' once-per-run start-up included).
class OffersTest : public ::testing::Test {
protected:
    std::shared_ptr<testsupport::RecordingChartboostSdk> chartboost =
        std::make_shared<testsupport::RecordingChartboostSdk>();
    std::shared_ptr<testsupport::RecordingAdColonySdk> adColony = std::make_shared<testsupport::RecordingAdColonySdk>();
    std::shared_ptr<testsupport::RecordingVungleSdk> vungle = std::make_shared<testsupport::RecordingVungleSdk>();
    std::shared_ptr<testsupport::RecordingAnalyticsService> analytics =
        std::make_shared<testsupport::RecordingAnalyticsService>();
    lobbytest::RecordingView view;
    // The draws the manager takes, in order; the last one repeats.
    std::vector<double> draws = {0.0};
    size_t drawn = 0;
    int successes = 0;

    void SetUp() override;
    void TearDown() override;

    app::OfferNetworks networks() const;
    std::unique_ptr<app::OffersManager> make(const nlohmann::json& o, app::OfferNetworks n);
    std::unique_ptr<app::OffersManager> make(const nlohmann::json& o);
    std::vector<std::string> events() const;
    // "category/action" of every event, in order.
    std::vector<std::string> hits() const;
    size_t failWindows() const;
};

}  // namespace offerstest
