/*
 * Checks how libcurl is brought in at run time: a failed load names its cause and stays failed, a
 * good load fills the function table once, and an HttpClient maps nothing until a request starts.
 * The last test reads the process's own memory map besides asking CurlLibrary, so libcurl mapped
 * in some other way would show too.
 */
#include "runtime/net/CurlLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/net/HttpClient.h"

namespace {

// Matches part of a line, so "libcurl" finds any path containing it; an unreadable map counts as
// not mapped.
bool mapped(const std::string& library) {
    std::ifstream in("/proc/self/maps");
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(library) != std::string::npos) return true;
    }
    return false;
}

TEST(CurlLibraryTest, ALibraryThatIsMissingOrNoLibcurlIsRefusedWithItsReason) {
    struct Case {
        const char* soname;
        const char* reason;
    };
    // libz does load, so the second case gets as far as the symbol lookup.
    for (const Case& c : {Case{"libtolvane-no-such-curl.so.4", "libcurl cannot be loaded"},
                          Case{"libz.so.1", "libz.so.1 has no curl_global_init"}}) {
        SCOPED_TRACE(c.soname);
        for (int attempt = 0; attempt < 2; ++attempt) {  // the answer is kept, not retried
            std::string error;
            EXPECT_EQ(rt::CurlLibrary::load(c.soname, &error), nullptr);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_FALSE(rt::CurlLibrary::loaded(c.soname));
        }
    }
}

TEST(CurlLibraryTest, TheSystemLibcurlLoadsOnceWithEveryFunction) {
    std::string error;
    const rt::CurlLibrary* curl = rt::CurlLibrary::load(rt::CurlLibrary::SONAME, &error);
    ASSERT_NE(curl, nullptr) << error;
// Expanded over the function list, so a function added there is checked here too.
#define TOLVANE_CURL_PRESENT(name) EXPECT_NE(curl->name, nullptr) << "curl_" #name;
    TOLVANE_CURL_FUNCTIONS(TOLVANE_CURL_PRESENT)
#undef TOLVANE_CURL_PRESENT
    EXPECT_TRUE(rt::CurlLibrary::loaded());
    EXPECT_EQ(rt::CurlLibrary::load(), curl);
    // Initialised: a transfer handle can be made.
    CURL* easy = curl->easy_init();
    EXPECT_NE(easy, nullptr);
    curl->easy_cleanup(easy);
}

// In a process of its own, so that no earlier test has loaded libcurl.
TEST(CurlLibraryTest, AClientMapsLibcurlOnlyOnceItsFirstRequestStarts) {
    // This style runs the test binary afresh for the child, which a plain fork would not do.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 1 means mapped too early, 2 not mapped by start().
    EXPECT_EXIT(
        {
            rt::ManualClock clock;
            rt::EventLoop loop(clock);
            auto client = std::make_unique<rt::HttpClient>(loop);
            if (rt::CurlLibrary::loaded() || mapped("libcurl")) std::_Exit(1);
            client->start(rt::HttpRequest::get("http://127.0.0.1:9/"), {});
            if (!rt::CurlLibrary::loaded() || !mapped("libcurl")) std::_Exit(2);
            client.reset();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
