/*
 * Checks that billing on the desktop answers a setup request with a failure event. With an event
 * loop the answer waits for the loop's next turn; without one it comes inside the call.
 */
#include "runtime/services/BillingService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"

namespace {

TEST(DesktopBillingService, SetupFailsAfterTheCallReturns) {
    rt::ManualClock clock;
    rt::EventLoop loop(clock);
    rt::DesktopBillingService billing(&loop);
    EXPECT_FALSE(billing.isSupported());
    std::vector<std::string> reasons;
    billing.addEventListener(rt::BillingService::SETUP_FAILED, [&](rt::Event& e) {
        // The reason travels as the event's data; the placeholder makes a missing one show up in
        // the comparison.
        const auto* why = e.dataAs<std::string>();
        reasons.push_back(why ? *why : "<none>");
    });
    billing.startSetup({""});
    // A caller may therefore finish its own work after startSetup before any listener runs.
    EXPECT_TRUE(reasons.empty());
    loop.poll();
    EXPECT_EQ(reasons, std::vector<std::string>{rt::DesktopBillingService::NOT_SUPPORTED});
}

TEST(DesktopBillingService, WithoutALoopSetupFailsAtOnce) {
    rt::DesktopBillingService billing(nullptr);
    int failures = 0;
    billing.addEventListener(rt::BillingService::SETUP_FAILED, [&](rt::Event&) { ++failures; });
    billing.startSetup({});
    EXPECT_EQ(failures, 1);
}

TEST(DesktopBillingService, AnswerForADestroyedServiceIsDropped) {
    rt::ManualClock clock;
    rt::EventLoop loop(clock);
    auto billing = std::make_unique<rt::DesktopBillingService>(&loop);
    billing->startSetup({});
    // The answer is still waiting in the loop when its service goes away, so the poll must not
    // touch the destroyed object.
    billing.reset();
    EXPECT_NO_FATAL_FAILURE(loop.poll());
}

}  // namespace
