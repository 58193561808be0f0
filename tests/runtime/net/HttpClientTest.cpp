/*
 * Drives HttpClient against loopback servers that share its event loop, so a test has to pump the
 * loop before either side gets on. A test sets the server's handler, starts a request whose
 * callbacks write into an Outcome, pumps until that outcome has ended, and compares the recorded
 * events with what the server received. The clock is manual: time limits run out only when a test
 * advances it, while pumping waits in real time. The TLS tests at the end add a server with a
 * certificate from a private authority, which a client trusts only if its configuration names the
 * CA file.
 */
#include "runtime/net/HttpClient.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "tests/runtime/net/TestCertificates.h"
#include "tests/runtime/net/TlsHttpServer.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/LoopbackTcpServer.h"
#include "tests/support/Pump.h"
#include "tests/support/TraceCapture.h"

namespace {

using namespace std::chrono_literals;
using testsupport::HttpRecord;
using testsupport::HttpReply;
using testsupport::LoopbackHttpServer;
using testsupport::pumpUntil;

// What one request told its caller, in order.
struct Outcome {
    // Event names in the order they came, so one comparison checks both which callbacks ran and
    // their order.
    std::vector<std::string> events;
    std::vector<rt::HttpProgress> progress;
    rt::HttpResponse response;
    std::string error;
    // Set by the three final callbacks only; status and progress leave it false, and pumping loops
    // wait on it.
    bool ended = false;

    // The callbacks hold a pointer to this Outcome, so it has to stay at its address until the
    // request has ended or been cancelled.
    rt::HttpClient::Callbacks callbacks() {
        rt::HttpClient::Callbacks cb;
        cb.onStatus = [this](int status) { events.push_back("status " + std::to_string(status)); };
        cb.onProgress = [this](const rt::HttpProgress& p) {
            events.push_back("progress");
            progress.push_back(p);
        };
        cb.onComplete = [this](rt::HttpResponse& r) {
            events.push_back("complete " + std::to_string(r.status));
            // The client hands over a non-const reference, so the body can be moved out instead of
            // copied.
            response = std::move(r);
            ended = true;
        };
        cb.onIoError = [this](const std::string& m) {
            events.push_back("ioError");
            error = m;
            ended = true;
        };
        cb.onSecurityError = [this](const std::string& m) {
            events.push_back("securityError");
            error = m;
            ended = true;
        };
        return cb;
    }
};

// Member order matters here. The server and client are built from the loop, so they come after it,
// and destruction in reverse order takes the client down first, then the server, and the loop
// after both.
class HttpClientTest : public ::testing::Test {
protected:
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    testsupport::TraceCapture traces;
    LoopbackHttpServer server{loop.io()};
    // Held by pointer so that a test can destroy the client early or put one with another
    // configuration in its place.
    std::unique_ptr<rt::HttpClient> client = std::make_unique<rt::HttpClient>(loop);

    // Runs one request to its end.
    Outcome run(rt::HttpRequest request) {
        Outcome out;
        client->start(std::move(request), out.callbacks());
        // EXPECT instead of ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(pumpUntil(loop, [&] { return out.ended; }));
        return out;
    }
    // The condition is never true, so this pumps for the whole 150 ms. Tests call it before
    // claiming that nothing more arrives. It leaves the manual clock where it is: the time limit
    // test settles at 4999 ms and the limit still does not fire.
    void settle() {
        pumpUntil(
            loop, [] { return false; }, 150ms);
    }
};

TEST_F(HttpClientTest, GetDeliversStatusBeforeBodyThenCompletes) {
    server.setHandler([](const HttpRecord&) { return HttpReply::text(200, "hello"); });
    Outcome out = run(rt::HttpRequest::get(server.url("/files/a.bin?x=1")));
    // Progress events may come between the two, so the test fixes only the first and last event.
    ASSERT_GE(out.events.size(), 2u);
    EXPECT_EQ(out.events.front(), "status 200");
    EXPECT_EQ(out.events.back(), "complete 200");
    EXPECT_EQ(out.response.body, "hello");
    // header() gives a pointer that is null for an absent field, hence the check before it is
    // dereferenced.
    ASSERT_NE(out.response.header("content-type"), nullptr);
    EXPECT_EQ(*out.response.header("content-type"), "text/plain; charset=utf-8");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].target, "/files/a.bin?x=1");
    EXPECT_EQ(client->activeCount(), 0u);
}

// An HTTP error status is still an answer: it goes through onStatus and onComplete with its body,
// and ioError is left for requests that got no usable answer.
TEST_F(HttpClientTest, ErrorStatusesAreDeliveredAsAnswers) {
    for (int status : {404, 500, 503}) {
        SCOPED_TRACE(status);
        server.setHandler([status](const HttpRecord&) { return HttpReply::text(status, "oops"); });
        Outcome out = run(rt::HttpRequest::get(server.url("/x")));
        EXPECT_EQ(out.events.front(), "status " + std::to_string(status));
        EXPECT_EQ(out.events.back(), "complete " + std::to_string(status));
        EXPECT_EQ(out.response.body, "oops");
    }
}

TEST_F(HttpClientTest, AnswerWithoutBodyStillReportsStatusFirst) {
    server.setHandler([](const HttpRecord&) { return HttpReply::text(204, ""); });
    Outcome out = run(rt::HttpRequest::get(server.url("/empty")));
    // The whole list is compared, which also shows that an empty body raises no progress event.
    EXPECT_EQ(out.events, (std::vector<std::string>{"status 204", "complete 204"}));
}

TEST_F(HttpClientTest, FormPostSendsPercentEncodedFields) {
    // No handler is set, so the server's default answer, a 200, ends this request.
    Outcome out =
        run(rt::HttpRequest::formPost(server.url("/rest/login/gp?rand=1700000000000"),
                                      {{"user_id", "42"}, {"name", "a b&c=d"}, {"text", "é/?+"}, {"empty", ""}}));
    EXPECT_EQ(out.events.back(), "complete 200");
    ASSERT_EQ(server.requests().size(), 1u);
    const HttpRecord& r = server.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/rest/login/gp?rand=1700000000000");
    // Fields keep the order they were given in. A space becomes "+", while "&" and "=" inside a
    // value become %26 and %3D so that they cannot be taken for separators. "é" is sent as its two
    // UTF-8 bytes, C3 and A9, and an empty value keeps its name and "=".
    EXPECT_EQ(r.body, "user_id=42&name=a+b%26c%3Dd&text=%C3%A9%2F%3F%2B&empty=");
    ASSERT_NE(r.header("content-type"), nullptr);
    EXPECT_EQ(*r.header("content-type"), "application/x-www-form-urlencoded");
    // libcurl can add "Expect: 100-continue" to larger posts by itself and hold the body back
    // until the server agrees. The form has to go out without that header.
    EXPECT_EQ(r.header("expect"), nullptr);
}

TEST_F(HttpClientTest, RawPostCarriesItsBodyAndType) {
    // The length is given because the text holds a NUL, at which a plain C string would end: 7
    // bytes of JSON, the NUL and 4 bytes of "tail" make 12. A body cut at the NUL would fail the
    // comparison below.
    const std::string body = std::string("{\"a\":1}\0tail", 12);
    run(rt::HttpRequest::rawPost(server.url("/raw"), body, "application/json"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].body, body);
    EXPECT_EQ(*server.requests()[0].header("content-type"), "application/json");
}

TEST_F(HttpClientTest, DownloadBypassingCachesAsksForNoCachedAnswer) {
    std::string bytes;
    // Every byte value once, so NUL, line breaks and bytes above 127 all have to come through
    // unchanged.
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    server.setHandler([&](const HttpRecord&) {
        HttpReply r;
        r.body = bytes;
        return r;
    });
    // The second argument is what asks for the cache headers checked below.
    Outcome out = run(rt::HttpRequest::get(server.url("/module.bin"), true));
    EXPECT_EQ(out.response.body, bytes);
    const HttpRecord& r = server.requests()[0];
    ASSERT_NE(r.header("cache-control"), nullptr);
    // Searched for and not compared whole, so the two directives may stand in either order.
    EXPECT_NE(r.header("cache-control")->find("no-cache"), std::string::npos);
    EXPECT_NE(r.header("cache-control")->find("no-store"), std::string::npos);
    ASSERT_NE(r.header("pragma"), nullptr);
    EXPECT_EQ(*r.header("pragma"), "no-cache");
}

// The time limit runs on the loop's clock, so it is exact under the manual clock.
TEST_F(HttpClientTest, TimeLimitEndsARequestToASilentServer) {
    // The server takes the request and never answers, which leaves the time limit as the one thing
    // that can end it.
    server.setHandler([](const HttpRecord&) {
        HttpReply r;
        r.mode = HttpReply::Mode::Silent;
        return r;
    });
    rt::HttpRequest req = rt::HttpRequest::get(server.url("/silent"));
    req.timeLimitMs = 5000;
    Outcome out;
    const rt::HttpRequestId id = client->start(req, out.callbacks());
    // Waits until the request has reached the server, so that the limit is tested on a request
    // that is truly waiting for its answer.
    ASSERT_TRUE(pumpUntil(loop, [&] { return server.requests().size() == 1; }));
    // One millisecond short of the limit. Settling gives a limit that fires early the chance to
    // show itself.
    loop.advance(4999);
    settle();
    EXPECT_TRUE(out.events.empty());
    EXPECT_TRUE(client->isActive(id));
    // This reaches 5000 ms exactly. The error is expected as soon as advance() returns, with no
    // pumping in between.
    loop.advance(1);
    EXPECT_EQ(out.events, std::vector<std::string>{"ioError"});
    EXPECT_NE(out.error.find("5000 ms"), std::string::npos) << out.error;
    EXPECT_FALSE(client->isActive(id));
    // The server learns of the closed connection through the loop, so this has to be pumped for.
    EXPECT_TRUE(pumpUntil(loop, [&] { return server.clientsGone() == 1; })) << "the connection is let go";
}

TEST_F(HttpClientTest, TimeLimitAlsoCountsAfterTheStatus) {
    server.setHandler([](const HttpRecord&) {
        HttpReply r;
        r.body = std::string(100, 'x');
        r.mode = HttpReply::Mode::Hold;
        // The server sends 10 of the 100 bytes and then stops, so the request is past its status
        // and first progress when the clock moves. A limit that covered only the wait for the
        // status would never end it.
        r.holdAfter = 10;
        return r;
    });
    rt::HttpRequest req = rt::HttpRequest::get(server.url("/slow"));
    req.timeLimitMs = 1000;
    Outcome out;
    client->start(req, out.callbacks());
    ASSERT_TRUE(pumpUntil(loop, [&] { return !out.progress.empty(); }));
    loop.advance(1000);
    EXPECT_EQ(out.events, (std::vector<std::string>{"status 200", "progress", "ioError"}));
}

TEST_F(HttpClientTest, ProgressCountsBytesAgainstTheAnnouncedLength) {
    const std::string body(40000, 'm');
    server.setHandler([&](const HttpRecord&) {
        HttpReply r;
        r.body = body;
        r.mode = HttpReply::Mode::Hold;
        // Stopping after 1000 of 40000 bytes gives the test a known point in the middle of the
        // transfer to look at.
        r.holdAfter = 1000;
        return r;
    });
    Outcome out;
    client->start(rt::HttpRequest::get(server.url("/module")), out.callbacks());
    // The first 1000 bytes may arrive in several pieces, so this waits for the count and not for
    // the first progress event.
    ASSERT_TRUE(pumpUntil(loop, [&] { return !out.progress.empty() && out.progress.back().loaded == 1000; }));
    EXPECT_EQ(out.events.front(), "status 200");
    EXPECT_EQ(out.progress.back().total, 40000u);
    EXPECT_FALSE(out.ended);

    server.releaseHeld();
    ASSERT_TRUE(pumpUntil(loop, [&] { return out.ended; }));
    EXPECT_EQ(out.events.back(), "complete 200");
    EXPECT_EQ(out.progress.back().loaded, 40000u);
    // Strictly greater: a progress event that repeats the previous count would fail here.
    for (size_t i = 1; i < out.progress.size(); ++i) EXPECT_GT(out.progress[i].loaded, out.progress[i - 1].loaded);
    EXPECT_EQ(out.response.body, body);
}

TEST_F(HttpClientTest, ProgressTotalIsZeroWithoutAnnouncedLength) {
    server.setHandler([](const HttpRecord&) {
        HttpReply r;
        r.body = "unannounced";
        // Without a Content-Length the client cannot know the size in advance. The total is then
        // reported as 0, which means unknown and not empty; the loaded count still reaches the 11
        // bytes of the body.
        r.contentLength = false;
        return r;
    });
    Outcome out = run(rt::HttpRequest::get(server.url("/stream")));
    ASSERT_FALSE(out.progress.empty());
    EXPECT_EQ(out.progress.back().loaded, 11u);
    EXPECT_EQ(out.progress.back().total, 0u);
    EXPECT_EQ(out.response.body, "unannounced");
}

TEST_F(HttpClientTest, CancelledRequestCallsNothingMore) {
    server.setHandler([](const HttpRecord&) {
        HttpReply r;
        r.body = std::string(5000, 'c');
        r.mode = HttpReply::Mode::Hold;
        r.holdAfter = 100;
        return r;
    });
    Outcome out;
    const rt::HttpRequestId id = client->start(rt::HttpRequest::get(server.url("/c")), out.callbacks());
    ASSERT_TRUE(pumpUntil(loop, [&] { return !out.progress.empty(); }));
    // Taken before the cancel, so that the last check can tell a late callback from those already
    // heard.
    const size_t heard = out.events.size();
    // The first cancel finds the request running and says true. The second says false, as the id
    // no longer stands for a running request, and does no harm.
    EXPECT_TRUE(client->cancel(id));
    EXPECT_FALSE(client->cancel(id));
    EXPECT_FALSE(client->isActive(id));
    ASSERT_TRUE(pumpUntil(loop, [&] { return server.clientsGone() == 1; })) << "the connection is let go";
    // The remaining 4900 bytes are let go only after the cancel, and must not reach the callbacks.
    server.releaseHeld();
    settle();
    EXPECT_EQ(out.events.size(), heard);
}

TEST_F(HttpClientTest, CancelFromTheStatusCallbackStopsTheRest) {
    Outcome out;
    // The callback reads this by reference after start() has returned and filled it in. That works
    // because start() reports nothing from inside itself; otherwise the callback would cancel id
    // 0.
    rt::HttpRequestId id = 0;
    rt::HttpClient::Callbacks cb = out.callbacks();
    // Replaces only the status callback. The others still write to the outcome, so a progress or
    // completion after the cancel would show up in its events.
    cb.onStatus = [&](int) {
        out.events.push_back("status");
        client->cancel(id);
    };
    server.setHandler([](const HttpRecord&) { return HttpReply::text(200, "body"); });
    id = client->start(rt::HttpRequest::get(server.url("/s")), cb);
    ASSERT_TRUE(pumpUntil(loop, [&] { return !out.events.empty(); }));
    settle();
    EXPECT_EQ(out.events, std::vector<std::string>{"status"});
}

TEST_F(HttpClientTest, ClientDestroyedByACallbackStopsEverything) {
    server.setHandler([](const HttpRecord&) { return HttpReply::text(200, "body"); });
    Outcome a;
    Outcome b;
    rt::HttpClient::Callbacks cb = a.callbacks();
    // The client is destroyed while it is still running this callback, so once the callback
    // returns it may not touch its own members or go on to its other requests.
    cb.onStatus = [&](int) {
        a.events.push_back("status");
        client.reset();
    };
    client->start(rt::HttpRequest::get(server.url("/a")), cb);
    client->start(rt::HttpRequest::get(server.url("/b")), b.callbacks());
    ASSERT_TRUE(pumpUntil(loop, [&] { return client == nullptr; }));
    settle();
    EXPECT_EQ(a.events, std::vector<std::string>{"status"});
    // The second request may have heard its status before the first one's callback ran, so only
    // its end is ruled out.
    EXPECT_FALSE(b.ended);
}

TEST_F(HttpClientTest, AHandleCancelsItsRequestWhenDestroyedResetOrAssignedOver) {
    server.setHandler([](const HttpRecord&) { return HttpReply::text(200, "body"); });
    const struct {
        const char* name;
        // The second handle is passed by value. Where the function does not move it on, it dies
        // with the call and cancels its own request as well, which is why two of the cases leave 0
        // requests. Assigning it over the first handle keeps the second request, which leaves 1.
        void (*end)(std::optional<rt::HttpRequestHandle>& handle, rt::HttpRequestHandle next);
        size_t left;  // requests still running afterwards
    } cases[] = {
        {"destroyed", [](std::optional<rt::HttpRequestHandle>& h, rt::HttpRequestHandle) { h.reset(); }, 0},
        {"reset", [](std::optional<rt::HttpRequestHandle>& h, rt::HttpRequestHandle) { h->reset(); }, 0},
        {"assigned over",
         [](std::optional<rt::HttpRequestHandle>& h, rt::HttpRequestHandle next) { *h = std::move(next); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome first;
        Outcome second;
        std::optional<rt::HttpRequestHandle> handle =
            rt::HttpRequestHandle::start(*client, rt::HttpRequest::get(server.url("/first")), first.callbacks());
        EXPECT_TRUE(handle->active());
        // The loop is not pumped between the two starts and this call, so the first request has
        // reported nothing yet and its events must stay empty to the end.
        c.end(handle,
              rt::HttpRequestHandle::start(*client, rt::HttpRequest::get(server.url("/second")), second.callbacks()));
        EXPECT_EQ(client->activeCount(), c.left);
        if (c.left == 1) {
            // The handle now stands for the second request, which has to run on to its answer
            // undisturbed by the end of the first.
            EXPECT_TRUE(handle->active());
            ASSERT_TRUE(pumpUntil(loop, [&] { return second.ended; }));
            EXPECT_FALSE(handle->active()) << "an answered request has ended";
        }
        settle();
        EXPECT_TRUE(first.events.empty());
        handle.reset();
    }
}

TEST_F(HttpClientTest, AMovedHandleKeepsItsRequestOnce) {
    server.setHandler([](const HttpRecord&) { return HttpReply::text(200, "body"); });
    Outcome out;
    // The vector is there so that the moved-from handle can be destroyed at a chosen moment, while
    // the request is still running.
    std::vector<rt::HttpRequestHandle> kept;
    kept.push_back(rt::HttpRequestHandle::start(*client, rt::HttpRequest::get(server.url("/m")), out.callbacks()));
    rt::HttpRequestHandle moved = std::move(kept.back());
    kept.clear();  // the moved-from handle cancels nothing
    EXPECT_TRUE(moved.active());
    ASSERT_TRUE(pumpUntil(loop, [&] { return out.ended; }));
    EXPECT_EQ(out.events.back(), "complete 200");
}

TEST_F(HttpClientTest, AHandleOutlivingItsClientIsSafe) {
    server.setHandler([](const HttpRecord&) { return HttpReply::text(200, "body"); });
    Outcome out;
    // A handle has to find out whether its client still exists before using it. Once the client is
    // gone, active() is false and reset() has nothing to cancel.
    rt::HttpRequestHandle handle =
        rt::HttpRequestHandle::start(*client, rt::HttpRequest::get(server.url("/gone")), out.callbacks());
    client.reset();
    EXPECT_FALSE(handle.active());
    handle.reset();  // under the sanitizer: no touch of the dead client
    settle();
    EXPECT_TRUE(out.events.empty());
}

TEST_F(HttpClientTest, ACallbackMayEndOrReplaceItsOwnHandle) {
    server.setHandler([](const HttpRecord& r) { return HttpReply::text(200, "answer to " + r.target); });
    // Ended from its status callback: nothing more comes.
    Outcome stopped;
    // Starts out without a request and is declared before the callbacks, which refer to it and
    // change it while their own request is reporting.
    rt::HttpRequestHandle handle;
    rt::HttpClient::Callbacks cb = stopped.callbacks();
    cb.onStatus = [&](int) {
        stopped.events.push_back("status");
        // Cancels the request from within its own status callback, so the client has to cope with
        // a request that is gone when the callback returns.
        handle.reset();
    };
    handle = rt::HttpRequestHandle::start(*client, rt::HttpRequest::get(server.url("/stop")), cb);
    ASSERT_TRUE(pumpUntil(loop, [&] { return !stopped.events.empty(); }));
    settle();
    EXPECT_EQ(stopped.events, std::vector<std::string>{"status"});

    // Replaced from its final callback (a retry): the new request runs to its end.
    Outcome retried;
    bool firstEnded = false;
    // Only onComplete is set. The 200 also brings a status and a body, so the client has to pass
    // over callbacks that were left empty.
    rt::HttpClient::Callbacks first;
    first.onComplete = [&](rt::HttpResponse&) {
        firstEnded = true;
        // The new request is started first, then the assignment lets go of the old one, which is
        // still inside its final callback. Letting go must end the old request only; if it reached
        // the new one, the retry would never complete.
        handle = rt::HttpRequestHandle::start(*client, rt::HttpRequest::get(server.url("/again")), retried.callbacks());
    };
    handle = rt::HttpRequestHandle::start(*client, rt::HttpRequest::get(server.url("/first")), first);
    ASSERT_TRUE(pumpUntil(loop, [&] { return retried.ended; }));
    EXPECT_TRUE(firstEnded);
    EXPECT_EQ(retried.response.body, "answer to /again");
    EXPECT_FALSE(handle.active());
}

// A kept-alive connection goes back to the pool between requests and is watched again when reused.
TEST_F(HttpClientTest, KeptAliveConnectionServesTheNextRequests) {
    // The answer names its target, so an answer left over from an earlier request on the same
    // connection would be noticed.
    server.setHandler([](const HttpRecord& r) {
        HttpReply reply = HttpReply::text(200, "answer to " + r.target);
        reply.keepAlive = true;
        return reply;
    });
    // run() waits for the end of each request, so the connection is idle again before the next one
    // starts and can be reused.
    for (int i = 0; i < 3; ++i) {
        Outcome out = run(rt::HttpRequest::get(server.url("/n" + std::to_string(i))));
        EXPECT_EQ(out.response.body, "answer to /n" + std::to_string(i));
    }
    EXPECT_EQ(server.requests().size(), 3u);
    // Three requests over one connection prove the reuse; the bodies alone would look the same
    // with three connections.
    EXPECT_EQ(server.connectionCount(), 1u);
}

TEST_F(HttpClientTest, ParallelRequestsEachGetTheirOwnAnswer) {
    server.setHandler([](const HttpRecord& r) { return HttpReply::text(200, r.target); });
    // Given its full size at once and never grown, because the callbacks point at the elements and
    // a reallocation would move them.
    std::vector<Outcome> outs(6);
    for (size_t i = 0; i < outs.size(); ++i) {
        client->start(rt::HttpRequest::get(server.url("/p" + std::to_string(i))), outs[i].callbacks());
    }
    ASSERT_TRUE(pumpUntil(
        loop, [&] { return std::all_of(outs.begin(), outs.end(), [](const Outcome& o) { return o.ended; }); }));
    for (size_t i = 0; i < outs.size(); ++i) EXPECT_EQ(outs[i].response.body, "/p" + std::to_string(i));
}

TEST_F(HttpClientTest, RefusedConnectionIsAnIoError) {
    // Nothing listens on this port, so the connection fails before there is a status to report.
    const uint16_t port = testsupport::LoopbackTcpServer::unusedPort(loop.io());
    Outcome out = run(rt::HttpRequest::get("http://127.0.0.1:" + std::to_string(port) + "/x"));
    EXPECT_EQ(out.events, std::vector<std::string>{"ioError"});
    EXPECT_FALSE(out.error.empty());
}

TEST_F(HttpClientTest, WithoutLibcurlEveryRequestEndsWithAnIoErrorSayingWhy) {
    rt::HttpClientConfig config;
    config.curlLibrary = "libtolvane-no-such-curl.so.4";
    // Creating the client succeeds even though the library does not exist. The load is tried when
    // a request starts, so the failure is reported by the request.
    client = std::make_unique<rt::HttpClient>(loop, config);
    // The second round checks that a load that has already failed still gives the full reason to
    // later requests.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        Outcome out;
        client->start(rt::HttpRequest::get(server.url("/a")), out.callbacks());
        // Even a failure known at once is reported from the loop, so a caller can store the id or
        // handle that start() returns before a callback needs it.
        EXPECT_TRUE(out.events.empty()) << "told inside start()";
        ASSERT_TRUE(pumpUntil(loop, [&] { return out.ended; }));
        EXPECT_EQ(out.events, std::vector<std::string>{"ioError"});
        EXPECT_NE(out.error.find("libcurl cannot be loaded"), std::string::npos) << out.error;
    }
    // An address that may never be requested is still refused as such.
    Outcome refused = run(rt::HttpRequest::get("file:///etc/passwd"));
    // The address is judged before libcurl is needed, so the result is a security error and not
    // the load failure.
    EXPECT_EQ(refused.events, std::vector<std::string>{"securityError"});
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(client->activeCount(), 0u);
}

TEST_F(HttpClientTest, DroppedConnectionIsAnIoError) {
    server.setHandler([](const HttpRecord&) {
        HttpReply r;
        // The server closes the connection without an answer, so no status comes before the error.
        r.mode = HttpReply::Mode::Drop;
        return r;
    });
    Outcome out = run(rt::HttpRequest::get(server.url("/drop")));
    EXPECT_EQ(out.events, std::vector<std::string>{"ioError"});
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAddressesAreRequested) {
    // The empty address has no scheme at all and is refused in the same way as a foreign one.
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://h/", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(url);
        Outcome out;
        client->start(rt::HttpRequest::get(url), out.callbacks());
        EXPECT_TRUE(out.events.empty()) << "told inside start()";
        ASSERT_TRUE(pumpUntil(loop, [&] { return out.ended; }));
        EXPECT_EQ(out.events, std::vector<std::string>{"securityError"});
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, HeaderWithALineBreakIsRefused) {
    rt::HttpRequest req = rt::HttpRequest::get(server.url("/h"));
    // Sent as it stands, the CR LF would end this header and make a second one, X-Injected, out of
    // the rest. The whole request is refused, so the server sees nothing, not even the request
    // without the header.
    req.headers.emplace_back("X-Token", "a\r\nX-Injected: 1");
    Outcome out = run(req);
    EXPECT_EQ(out.events, std::vector<std::string>{"ioError"});
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyToHttp) {
    server.setHandler([&](const HttpRecord& r) {
        // The server's own address goes into the redirect, so following it leads back to this
        // handler under another target.
        if (r.target == "/old") return HttpReply::redirect(server.url("/new"));
        if (r.target == "/away") return HttpReply::redirect("ftp://127.0.0.1/file");
        return HttpReply::text(200, "new place");
    });
    Outcome followed = run(rt::HttpRequest::get(server.url("/old")));
    // Only the final answer is reported. The redirect's own status does not appear, so a caller
    // sees one status for each request.
    EXPECT_EQ(followed.events, (std::vector<std::string>{"status 200", "progress", "complete 200"}));
    EXPECT_EQ(followed.response.body, "new place");
    // The response carries the address that answered in the end, not the one asked for.
    EXPECT_EQ(followed.response.url, server.url("/new"));

    Outcome refused = run(rt::HttpRequest::get(server.url("/away")));
    // The ftp target is judged by the same rule as a first address, and the caller hears no status
    // for the redirect.
    EXPECT_EQ(refused.events, std::vector<std::string>{"securityError"});
}

// A 307 or 308 used to send the whole form (user id, auth key) again to whatever host it named.
TEST_F(HttpClientTest, RedirectNeverSendsTheBodyToAnotherOrigin) {
    // A second server on a port of its own, which is enough to make it another origin although
    // both run on this machine.
    LoopbackHttpServer other{loop.io(), [](const HttpRecord&) { return HttpReply::text(200, "other"); }};
    struct Case {
        int status;
        bool sameOrigin;
        const char* outcome;       // the last event
        const char* arrivedThere;  // the method that reached the redirect's target; "" for none
    };
    // 307 and 308 repeat the method and body, so they are followed only within the origin. 302 and
    // 303 turn the POST into a GET without a body, so they may lead elsewhere: the form does not
    // go with them.
    const Case cases[] = {
        {307, false, "securityError", ""},   {308, false, "securityError", ""},   {307, true, "complete 200", "POST"},
        {308, true, "complete 200", "POST"}, {302, false, "complete 200", "GET"}, {303, false, "complete 200", "GET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + (c.sameOrigin ? " same origin" : " other origin"));
        // Both servers keep their requests over all the cases, so each case counts from where the
        // last one stopped.
        const size_t hereBefore = server.requests().size();
        const size_t thereBefore = other.requests().size();
        server.setHandler([&](const HttpRecord& r) {
            if (r.target == "/form") return HttpReply::redirect((c.sameOrigin ? server : other).url("/next"), c.status);
            return HttpReply::text(200, "here");
        });
        Outcome out = run(rt::HttpRequest::formPost(server.url("/form"), {{"auth_key", "SECRET"}}));
        EXPECT_EQ(out.events.back(), c.outcome);
        const auto& target = c.sameOrigin ? server.requests() : other.requests();
        // Within one origin the server also receives the first POST to /form, hence the extra 1.
        // In the third case it starts with 2 requests, so 3 is the count before the redirect is
        // followed and 4 the count after it.
        const size_t before = c.sameOrigin ? hereBefore + 1 : thereBefore;
        if (*c.arrivedThere == '\0') {
            EXPECT_EQ(target.size(), before);
            EXPECT_NE(out.error.find("another origin"), std::string::npos) << out.error;
        } else {
            ASSERT_EQ(target.size(), before + 1);
            EXPECT_EQ(target.back().method, c.arrivedThere);
            // The form may arrive only where it was first sent: present at the same origin, absent
            // at the other.
            EXPECT_EQ(target.back().body.find("SECRET") != std::string::npos, c.sameOrigin);
        }
    }
}

// The largest reply used to be 256 MiB: one reply could hold the loop for seconds.
TEST_F(HttpClientTest, RepliesAreCappedAtAFewMiBAndDownloadsHaveTheirOwnCap) {
    // 5242880 bytes, chosen to lie over the 4194304 allowed for a reply but within the default
    // limit for a download, so the same body fails one way and passes the other.
    const std::string fiveMiB(5u << 20, 'z');
    server.setHandler([&](const HttpRecord&) { return HttpReply::text(200, fiveMiB); });
    Outcome reply = run(rt::HttpRequest::get(server.url("/big.json")));
    EXPECT_EQ(reply.events.back(), "ioError");
    EXPECT_NE(reply.error.find("larger than 4194304 bytes"), std::string::npos) << reply.error;

    rt::HttpRequest module = rt::HttpRequest::get(server.url("/module.zip"));
    // This flag alone selects the download limit; the server's answer is the same.
    module.download = true;
    Outcome download = run(module);
    EXPECT_EQ(download.events.back(), "complete 200");
    EXPECT_EQ(download.response.body.size(), fiveMiB.size());

    rt::HttpClientConfig config;
    // With the download limit lowered to 1 MiB, the request that has just succeeded must fail,
    // which shows that the setting is really used.
    config.maxDownloadBytes = 1u << 20;
    client = std::make_unique<rt::HttpClient>(loop, config);
    EXPECT_EQ(run(module).events.back(), "ioError");
}

TEST_F(HttpClientTest, OversizedAnswerIsAnIoError) {
    rt::HttpClientConfig config;
    // A limit of 1000 against a body of 5000 shows that the reply limit can be configured as well.
    config.maxBodyBytes = 1000;
    client = std::make_unique<rt::HttpClient>(loop, config);
    server.setHandler([](const HttpRecord&) { return HttpReply::text(200, std::string(5000, 'z')); });
    Outcome out = run(rt::HttpRequest::get(server.url("/big")));
    // Status and progress may be reported before the limit is passed, so only the last event is
    // fixed.
    EXPECT_EQ(out.events.back(), "ioError");
    EXPECT_NE(out.error.find("larger"), std::string::npos) << out.error;
}

TEST_F(HttpClientTest, TraceShowsNeitherBodyNorQuery) {
    traces.clear();
    // The query and the form both contain "SECRET", so one search through the trace lines covers
    // both places.
    run(rt::HttpRequest::formPost(server.url("/rest/payment/gp?rand=QUERYSECRET"), {{"auth_key", "BODYSECRET"}}));
    // Without this an empty trace would pass, since the loop would have no line to object to.
    bool sawLine = false;
    for (const auto& line : traces.lines()) {
        EXPECT_EQ(line.message.find("SECRET"), std::string::npos) << line.message;
        if (line.message == "POST " + server.url("/rest/payment/gp") + " -> 200") sawLine = true;
    }
    EXPECT_TRUE(sawLine);
}

// A FIFO used to hang the start: the TLS library opened it for reading and waited for a writer.
TEST_F(HttpClientTest, UnusableExtraCaFileIsReportedAndLeavesVerificationOn) {
    // A writable array, because mkdtemp puts the chosen name in place of the X characters.
    char dir[] = "/tmp/tolvane-test-cadir-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string fifo = std::string(dir) + "/ca.pem";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string file;
        const char* fault;
    };
    // A missing file, a FIFO and a directory. Opening a FIFO for reading normally blocks until a
    // writer appears, and none ever does here, so the client has to look at the kind of file
    // before it reads.
    for (const Case& c : {Case{"/nonexistent/ca.pem", "no such file"}, Case{fifo, "not a regular file"},
                          Case{dir, "not a regular file"}}) {
        SCOPED_TRACE(c.file);
        traces.clear();
        rt::HttpClientConfig config;
        config.extraCaFile = c.file;
        // The file is examined when the client is built, so the trace line is there before any
        // request.
        rt::HttpClient other(loop, config);
        EXPECT_EQ(other.extraCaCount(), 0u);
        EXPECT_TRUE(traces.contains("cannot read the extra CA file " + c.file + ": " + c.fault));
    }
    ::unlink(fifo.c_str());
    ::rmdir(dir);
}

TEST(HttpRequestTest, TraceableUrlDropsQueryFragmentAndUserPart) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"https://h.example/rest/login/gp?rand=1", "https://h.example/rest/login/gp"},
                          Case{"http://user:pw@h:8080/p#frag", "http://h:8080/p"}, Case{"http://h?x=@y", "http://h"},
                          Case{"https://h/", "https://h/"}, Case{"no scheme?q", "no scheme"}}) {
        EXPECT_EQ(rt::HttpRequest::traceableUrl(c.in), c.out) << c.in;
    }
}

// --- TLS ---------------------------------------------------------------------------------------

class HttpsTest : public HttpClientTest {
protected:
    // The certificates come from an authority made for the test, which the fixture's default
    // client does not know. A test that wants it trusted has to build a client with the CA file.
    nettest::TestCertificates certs = nettest::TestCertificates::make();
    // Declared after the certificates, since it is built from them.
    nettest::TlsHttpServer tls{loop.io(), certs.serverCertPem, certs.serverKeyPem,
                               [](const HttpRecord&) { return HttpReply::text(200, "secure"); }};
    std::string caFile;

    void SetUp() override {
        char path[] = "/tmp/tolvane-test-ca-XXXXXX";
        // mkstemp creates the file under a unique name and returns it open. Only the name is
        // needed, so the descriptor is closed again.
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        ::close(fd);
        caFile = path;
        // The stream is a temporary that closes at the end of the statement, so the certificate is
        // fully written before a client reads it.
        std::ofstream(caFile) << certs.caPem;
    }
    void TearDown() override { std::remove(caFile.c_str()); }
};

TEST_F(HttpsTest, UnknownCertificateAuthorityIsASecurityError) {
    Outcome out = run(rt::HttpRequest::get(tls.url("/secret")));
    EXPECT_EQ(out.events, std::vector<std::string>{"securityError"});
    // The handshake fails before any HTTP is sent, so the request itself never leaves the client.
    EXPECT_EQ(tls.requestCount(), 0u);
    // The server notices the failed handshake on its own side, perhaps after the client has
    // already reported, so this is pumped for.
    EXPECT_TRUE(pumpUntil(loop, [&] { return tls.failedHandshakes() == 1; }));
}

TEST_F(HttpsTest, ExtraCaIsTrustedBesidesTheSystemStore) {
    rt::HttpClientConfig config;
    config.extraCaFile = caFile;
    // The CA file is part of the configuration given at construction, so trusting it takes a new
    // client.
    client = std::make_unique<rt::HttpClient>(loop, config);
    EXPECT_EQ(client->extraCaCount(), 1u);
    for (int i = 0; i < 2; ++i) {  // a second connection trusts it too
        Outcome out = run(rt::HttpRequest::get(tls.url("/secret")));
        EXPECT_EQ(out.events.back(), "complete 200");
        EXPECT_EQ(out.response.body, "secure");
    }
    EXPECT_EQ(tls.requestCount(), 2u);
}

TEST_F(HttpsTest, RedirectFromHttpsToHttpIsRefused) {
    server.setHandler([](const HttpRecord&) { return HttpReply::text(200, "in clear"); });
    struct Case {
        int status;
        bool post;
    };
    // The 302 and the 301 would go on as a GET without the form and the 307 would send it again.
    // All three are refused alike, because the step down from https is enough by itself.
    for (const Case c : {Case{302, false}, Case{301, true}, Case{307, true}}) {
        SCOPED_TRACE(c.status);
        // Made anew for each case, with a handler that answers with that case's status.
        nettest::TlsHttpServer moving{loop.io(), certs.serverCertPem, certs.serverKeyPem, [&](const HttpRecord&) {
                                          return HttpReply::redirect(server.url("/plain"), c.status);
                                      }};
        rt::HttpClientConfig config;
        config.extraCaFile = caFile;
        client = std::make_unique<rt::HttpClient>(loop, config);
        Outcome out = run(c.post ? rt::HttpRequest::formPost(moving.url("/login"), {{"auth_key", "SECRET"}})
                                 : rt::HttpRequest::get(moving.url("/page")));
        EXPECT_EQ(out.events, std::vector<std::string>{"securityError"});
        // The reason has to name the step from https to http. The 307 also leads to another
        // origin, but that is not the reason expected here.
        EXPECT_NE(out.error.find("https to http"), std::string::npos) << out.error;
        // The first request did arrive over TLS; only the redirect was refused, as the plain
        // server's empty list confirms after the loop.
        EXPECT_EQ(moving.requestCount(), 1u);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpsTest, CertificateForAnotherNameIsASecurityError) {
    // Issued for a name that the loopback server's address does not match.
    nettest::TestCertificates elsewhere = nettest::TestCertificates::make("DNS:elsewhere.example");
    nettest::TlsHttpServer other{loop.io(), elsewhere.serverCertPem, elsewhere.serverKeyPem,
                                 [](const HttpRecord&) { return HttpReply::text(200, "wrong host"); }};
    // Replaces the fixture's authority with the one behind this certificate. The chain is then
    // trusted and the name is the only thing left to object to; without this step the test would
    // pass for the wrong reason.
    std::ofstream(caFile) << elsewhere.caPem;
    rt::HttpClientConfig config;
    config.extraCaFile = caFile;
    client = std::make_unique<rt::HttpClient>(loop, config);
    Outcome out = run(rt::HttpRequest::get(other.url("/x")));
    EXPECT_EQ(out.events, std::vector<std::string>{"securityError"});
    EXPECT_EQ(other.requestCount(), 0u);
}

}  // namespace
