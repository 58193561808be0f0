/*
 * Checks that statuses from the native side become referrer events, and that asking for a referrer
 * makes one native call without arguments. A test installs the extension before its first
 * getInstance call and adds listeners before it plays a status. Results gather in one list of type
 * and data pairs, so a single comparison covers order, content and ignored codes.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "BridgeFixture.h"
#include "app/extensions/CampaignReferrerEvent.h"

namespace {

using app::CampaignReferrer;
using app::CampaignReferrerEvent;

class CampaignReferrerTest : public extensions_test::BridgeTest {
protected:
    // Returns a copy taken before a status is played, which is empty in these tests; they compare
    // the heard member, which the listeners fill later.
    std::vector<std::string> listen() {
        auto& referrer = CampaignReferrer::getInstance();
        for (const char* type :
             {CampaignReferrerEvent::REFERRER_RECEIVED_SUCCESSFUL, CampaignReferrerEvent::REFERRER_RECEIVED_FAILED}) {
            referrer.addEventListener(type, [this](rt::Event& e) {
                heard.push_back(e.type + "=" + static_cast<CampaignReferrerEvent&>(e).data);
            });
        }
        return heard;
    }
    std::vector<std::string> heard;
};

TEST_F(CampaignReferrerTest, StatusCodesBecomeReferrerEvents) {
    bridge->install(CampaignReferrer::EXTENSION_ID);
    listen();
    CampaignReferrer::getInstance().getReferrer();
    ASSERT_EQ(bridge->callsOf("getReferrer").size(), 1u);
    EXPECT_TRUE(bridge->callsOf("getReferrer")[0].args.empty());
    bridge->playStatus(CampaignReferrer::EXTENSION_ID, "REFERRER_RECEIVED_SUCCESSFUL", "utm_source=ads");
    bridge->playStatus(CampaignReferrer::EXTENSION_ID, "REFERRER_RECEIVED_FAILED", "no referrer");
    bridge->playStatus(CampaignReferrer::EXTENSION_ID, "SOMETHING_ELSE", "x");
    // This is the event type's own spelling, not the native code, so it must be ignored: codes are
    // matched by case.
    bridge->playStatus(CampaignReferrer::EXTENSION_ID, "referrer_received_successful", "wrong case");
    EXPECT_EQ(heard, (std::vector<std::string>{"referrer_received_successful=utm_source=ads",
                                               "referrer_received_failed=no referrer"}));
}

TEST_F(CampaignReferrerTest, WithoutTheNativeHalfNothingIsAskedAndNothingFollows) {
    listen();
    EXPECT_FALSE(CampaignReferrer::getInstance().hasContext());
    // Without a context the request is dropped quietly, with neither a native call nor a failure
    // event.
    CampaignReferrer::getInstance().getReferrer();
    EXPECT_TRUE(bridge->calls.empty());
    EXPECT_TRUE(heard.empty());
}

TEST_F(CampaignReferrerTest, OnlyGetInstanceConstructs) {
    EXPECT_EQ(&CampaignReferrer::getInstance(), &CampaignReferrer::getInstance());
    // Only getInstance makes one: the compiler refuses any other construction.
    static_assert(!std::is_default_constructible_v<CampaignReferrer> &&
                  !std::is_copy_constructible_v<CampaignReferrer>);
}

}  // namespace
