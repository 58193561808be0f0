#include "app/purchase/AndroidPurchaseApi.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/purchase/PurchaseEvent.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "tests/support/RecordingBillingService.h"
#include "tests/support/TraceCapture.h"

namespace {

using app::AndroidPurchaseApi;
using app::PurchaseEvent;

struct Heard {
    std::string type;
    std::optional<std::string> text;
};

class AndroidPurchaseApiTest : public ::testing::Test {
protected:
    void listen(AndroidPurchaseApi& api) {
        for (const char* type : {PurchaseEvent::PURCHASE_FAILED, PurchaseEvent::PURCHASE_SUCCEEDED,
                                 PurchaseEvent::PRODUCT_DETAILS_LOADED, PurchaseEvent::PRODUCT_DETAILS_FAILED})
            api.addEventListener(type, [this](rt::Event& e) {
                auto* pe = dynamic_cast<PurchaseEvent*>(&e);
                heard.push_back({e.type, pe ? pe->getTextData() : std::optional<std::string>("<not a PurchaseEvent>")});
            });
    }

    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    std::shared_ptr<testsupport::RecordingBillingService> billing =
        std::make_shared<testsupport::RecordingBillingService>();
    std::vector<Heard> heard;
};

TEST_F(AndroidPurchaseApiTest, MakingItStartsTheSetUp) {
    AndroidPurchaseApi api(billing, loop);
    EXPECT_EQ(billing->setups.size(), 1u);
    EXPECT_TRUE(api.isStartInit());
    ASSERT_TRUE(api.getValidProducts().has_value());
    EXPECT_TRUE(api.getValidProducts()->empty());
    EXPECT_FALSE(api.getNeedGetInfoData().has_value());
}

TEST_F(AndroidPurchaseApiTest, ProductRequestsWaitAndOnlyTheLatestIsKept) {
    AndroidPurchaseApi api(billing, loop);
    api.loadProductDetails({"a"});
    api.loadProductDetails({"b", "c"});
    api.loadProductDetails({"d"});
    EXPECT_EQ(billing->setups.size(), 1u);  // the set-up under way is not started again
    EXPECT_EQ(api.getNeedGetInfoData(), (std::vector<std::string>{"d"}));
}

TEST_F(AndroidPurchaseApiTest, FailedSetUpIsTriedAgainByTheNextProductRequest) {
    testsupport::TraceCapture trace;
    AndroidPurchaseApi api(billing, loop);
    billing->failSetup("no store");
    EXPECT_FALSE(api.isStartInit());
    EXPECT_TRUE(trace.contains("no store"));
    EXPECT_EQ(billing->setups.size(), 1u);
    api.loadProductDetails({"coins_1"});
    EXPECT_EQ(billing->setups.size(), 2u);
    EXPECT_TRUE(api.isStartInit());
    EXPECT_EQ(api.getNeedGetInfoData(), (std::vector<std::string>{"coins_1"}));
    EXPECT_TRUE(heard.empty());
}

TEST_F(AndroidPurchaseApiTest, PurchaseIsAnsweredWithAFailureAfterTheCallReturns) {
    AndroidPurchaseApi api(billing, loop);
    listen(api);
    api.purchaseProduct("coins_1");
    EXPECT_TRUE(heard.empty());
    loop.poll();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, PurchaseEvent::PURCHASE_FAILED);
    EXPECT_FALSE(heard[0].text.has_value());
}

TEST_F(AndroidPurchaseApiTest, AnswerForADestroyedInterfaceIsDropped) {
    auto api = std::make_unique<AndroidPurchaseApi>(billing, loop);
    api->purchaseProduct("coins_1");
    api.reset();
    EXPECT_NO_FATAL_FAILURE(loop.poll());
    billing->failSetup();  // its listener is gone with it
}

TEST_F(AndroidPurchaseApiTest, WithoutBillingNothingIsUnderWay) {
    testsupport::TraceCapture trace;
    AndroidPurchaseApi api(nullptr, loop);
    EXPECT_FALSE(api.isStartInit());
    EXPECT_TRUE(trace.contains("no store billing"));
    listen(api);
    api.loadProductDetails({"x"});
    api.purchaseProduct("x");
    loop.poll();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, PurchaseEvent::PURCHASE_FAILED);
}

TEST_F(AndroidPurchaseApiTest, OverTheDesktopBillingTheSetUpFails) {
    auto desktop = std::make_shared<rt::DesktopBillingService>(&loop);
    testsupport::TraceCapture trace;
    AndroidPurchaseApi api(desktop, loop);
    EXPECT_TRUE(api.isStartInit());
    loop.poll();
    EXPECT_FALSE(api.isStartInit());
    EXPECT_TRUE(trace.contains(rt::DesktopBillingService::NOT_SUPPORTED));
}

TEST(PurchaseEvent, TextPayloadIsAlsoTheEventData) {
    PurchaseEvent with(PurchaseEvent::PRODUCT_DETAILS_FAILED, std::string("why"));
    EXPECT_EQ(with.getTextData(), "why");
    ASSERT_NE(with.dataAs<std::string>(), nullptr);
    EXPECT_EQ(*with.dataAs<std::string>(), "why");
    PurchaseEvent without(PurchaseEvent::PURCHASE_CANCELLED);
    EXPECT_FALSE(without.getTextData().has_value());
    EXPECT_FALSE(without.data.has_value());
}

}  // namespace
