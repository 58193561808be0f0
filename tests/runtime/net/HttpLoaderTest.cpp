/*
 * Checks that HttpLoader turns the callbacks of an HttpClient request into events and handles one
 * attempt at a time. Listeners write each event with its data into one list, and the tests pump
 * the shared loop and compare that list. Much of it concerns endings: loading again, closing,
 * destroying the loader inside a listener, or losing the client first.
 */
#include "runtime/net/HttpLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Pump.h"
#include "tests/support/TraceCapture.h"

namespace {

using namespace std::chrono_literals;
using testsupport::HttpRecord;
using testsupport::HttpReply;
using testsupport::pumpUntil;

class HttpLoaderTest : public ::testing::Test {
protected:
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    testsupport::TraceCapture traces;
    testsupport::LoopbackHttpServer server{loop.io()};
    rt::HttpClient client{loop};
    // Held by pointer so that a test can destroy the loader, even from inside one of its
    // listeners.
    std::unique_ptr<rt::HttpLoader> loader = std::make_unique<rt::HttpLoader>(client);
    std::vector<std::string> heard;

    void SetUp() override {
        // Each event type carries its own data: an int here, HttpProgress and HttpResponse below.
        // dataAs has to name the matching type.
        loader->addEventListener(rt::HttpLoader::HTTP_STATUS, [this](rt::Event& e) {
            heard.push_back("httpStatus " + std::to_string(*e.dataAs<int>()));
        });
        loader->addEventListener(rt::HttpLoader::PROGRESS, [this](rt::Event& e) {
            const auto* p = e.dataAs<rt::HttpProgress>();
            heard.push_back("progress " + std::to_string(p->loaded) + "/" + std::to_string(p->total));
        });
        loader->addEventListener(rt::HttpLoader::COMPLETE, [this](rt::Event& e) {
            heard.push_back("complete " + e.dataAs<rt::HttpResponse>()->body);
        });
        loader->addEventListener(rt::HttpLoader::IO_ERROR, [this](rt::Event&) { heard.push_back("ioError"); });
        loader->addEventListener(rt::HttpLoader::SECURITY_ERROR,
                                 [this](rt::Event&) { heard.push_back("securityError"); });
    }
    // True once the last entry is a final event. It relies on the texts written in SetUp, where
    // only "progress" and "httpStatus" begin entries that are not final, so a change there has to
    // be repeated here.
    bool ended() const {
        return !heard.empty() && heard.back().rfind("progress", 0) != 0 && heard.back().rfind("httpStatus", 0) != 0;
    }
    void settle() {
        pumpUntil(
            loop, [] { return false; }, 150ms);
    }
};

TEST_F(HttpLoaderTest, ALoaderOutlivingItsClientIsSafe) {
    server.setHandler([](const HttpRecord&) { return HttpReply::text(200, "late"); });
    // A client of the test's own, as the fixture's is a plain member and cannot be destroyed
    // early.
    auto own = std::make_unique<rt::HttpClient>(loop);
    auto orphan = std::make_unique<rt::HttpLoader>(*own);
    bool told = false;
    orphan->addEventListener(rt::HttpLoader::COMPLETE, [&](rt::Event&) { told = true; });
    orphan->load(rt::HttpRequest::get(server.url("/late")));
    EXPECT_TRUE(orphan->loading());
    own.reset();
    EXPECT_FALSE(orphan->loading());
    orphan->close();  // under the sanitizer: no touch of the dead client
    settle();
    orphan.reset();
    EXPECT_FALSE(told);
}

TEST_F(HttpLoaderTest, RaisesStatusProgressAndCompleteInOrder) {
    server.setHandler([](const HttpRecord&) { return HttpReply::text(200, "{\"complete\":true}"); });
    loader->load(rt::HttpRequest::formPost(server.url("/rest/bonus_common_get/gp"), {{"user_id", "7"}}));
    EXPECT_TRUE(loader->loading());
    ASSERT_TRUE(pumpUntil(loop, [&] { return ended(); }));
    // The body is 17 bytes long and arrives whole, hence a single progress of 17/17.
    EXPECT_EQ(heard, (std::vector<std::string>{"httpStatus 200", "progress 17/17", "complete {\"complete\":true}"}));
    EXPECT_FALSE(loader->loading());
}

// A caller that gives up on an attempt loads again: only the new attempt is heard.
TEST_F(HttpLoaderTest, LoadAgainReplacesTheAttemptUnderWay) {
    server.setHandler([](const HttpRecord& r) {
        if (r.target == "/first") {
            // The first attempt is never answered, so it is certainly still running when the
            // second load replaces it.
            HttpReply silent;
            silent.mode = HttpReply::Mode::Silent;
            return silent;
        }
        return HttpReply::text(200, "second");
    });
    loader->load(rt::HttpRequest::get(server.url("/first")));
    ASSERT_TRUE(pumpUntil(loop, [&] { return server.requests().size() == 1; }));
    loader->load(rt::HttpRequest::get(server.url("/second")));
    ASSERT_TRUE(pumpUntil(loop, [&] { return ended(); }));
    EXPECT_EQ(heard.back(), "complete second");
    EXPECT_EQ(client.activeCount(), 0u);
    // The replaced attempt's connection is closed and not left waiting for an answer.
    EXPECT_TRUE(pumpUntil(loop, [&] { return server.clientsGone() == 1; }));
}

TEST_F(HttpLoaderTest, CloseAndDestructionRaiseNothing) {
    server.setHandler([](const HttpRecord&) { return HttpReply::text(200, "late"); });
    loader->load(rt::HttpRequest::get(server.url("/a")));
    // Closed before the loop has run, so not even a status may be heard. Settling then gives a
    // late answer time to show up.
    loader->close();
    EXPECT_FALSE(loader->loading());
    settle();
    loader->load(rt::HttpRequest::get(server.url("/b")));
    loader.reset();
    settle();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(client.activeCount(), 0u);
}

TEST_F(HttpLoaderTest, ListenerMayDestroyTheLoaderOnStatus) {
    server.setHandler([](const HttpRecord&) { return HttpReply::text(200, "body"); });
    // Added after the fixture's own listener, which has therefore recorded the status already. The
    // loader then goes while it is still raising the event, and no progress or completion may
    // follow.
    loader->addEventListener(rt::HttpLoader::HTTP_STATUS, [this](rt::Event&) { loader.reset(); });
    loader->load(rt::HttpRequest::get(server.url("/a")));
    ASSERT_TRUE(pumpUntil(loop, [&] { return loader == nullptr; }));
    settle();
    EXPECT_EQ(heard, std::vector<std::string>{"httpStatus 200"});
    EXPECT_EQ(client.activeCount(), 0u);
}

TEST_F(HttpLoaderTest, FailuresArriveAsEvents) {
    loader->load(rt::HttpRequest::get("ftp://127.0.0.1/x"));
    ASSERT_TRUE(pumpUntil(loop, [&] { return ended(); }));
    EXPECT_EQ(heard, std::vector<std::string>{"securityError"});

    // The old entry would make ended() true at once, before the second request had done anything.
    heard.clear();
    server.setHandler([](const HttpRecord&) {
        HttpReply r;
        r.mode = HttpReply::Mode::Drop;
        return r;
    });
    // The same loader is used again, so a failure must leave it ready for another load.
    loader->load(rt::HttpRequest::get(server.url("/drop")));
    ASSERT_TRUE(pumpUntil(loop, [&] { return ended(); }));
    EXPECT_EQ(heard, std::vector<std::string>{"ioError"});
    EXPECT_FALSE(loader->loading());
}

}  // namespace
