// Form encoding, Base64 and the request parser, which read what clients send.
#include <gtest/gtest.h>

#include "devserver/Base64.h"
#include "devserver/FormCodec.h"
#include "devserver/HttpRequest.h"

namespace devtest {
namespace {

using devserver::HttpRequestParser;

TEST(FormCodecTest, DecodesWhatClientsEncode) {
    struct Case {
        const char* body;
        // No value means the whole body is refused, while an empty map is a successful result, as
        // for the empty body.
        std::optional<devserver::FormFields> expected;
    };
    // A repeated name keeps its last value. Empty pieces between separators are skipped, yet "=v"
    // still gives a field with an empty name. A broken percent escape in a name or a value refuses
    // everything.
    const std::vector<Case> cases = {
        {"", devserver::FormFields{}},
        {"a=1&b=2", devserver::FormFields{{"a", "1"}, {"b", "2"}}},
        {"a=x+y%20z&b=%26%3D%25", devserver::FormFields{{"a", "x y z"}, {"b", "&=%"}}},
        {"flag&empty=&=v", devserver::FormFields{{"flag", ""}, {"empty", ""}, {"", "v"}}},
        {"a=1&a=2", devserver::FormFields{{"a", "2"}}},
        {"a=%C3%A9", devserver::FormFields{{"a", "\xC3\xA9"}}},
        {"&&a=1&", devserver::FormFields{{"a", "1"}}},
        {"a=%", std::nullopt},
        {"a=%4", std::nullopt},
        {"a=%G0", std::nullopt},
        {"%zz=1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(devserver::decodeForm(c.body), c.expected) << c.body;

    // The values hold the characters the format itself uses (&, =, %, +), so the round trip fails
    // if the encoder leaves one of them bare.
    const devserver::FormFields fields = {{"receipts", "[\"eyJ9\"]"}, {"name with space", "a&b=c%d+e\n"}};
    EXPECT_EQ(devserver::decodeForm(devserver::encodeForm(fields)), fields);
}

TEST(Base64Test, RoundTripsAndRefusesBrokenText) {
    // Lengths zero to six meet each remainder modulo three, and so each amount of padding. The
    // last text needs its explicit length because it begins with a zero byte.
    for (const std::string& text :
         std::vector<std::string>{"", "f", "fo", "foo", "foob", "fooba", "foobar", std::string("\0\xff\x10", 3)}) {
        EXPECT_EQ(devserver::base64Decode(devserver::base64Encode(text)), text);
    }
    EXPECT_EQ(devserver::base64Encode("foobar"), "Zm9vYmFy");
    EXPECT_EQ(devserver::base64Encode("fo"), "Zm8=");
    // Refused here are a length that is no multiple of four, a foreign character, too much
    // padding, padding before data or between groups, and a line break.
    for (const char* bad : {"Zm9", "Zm9v!", "Z===", "Zm=v", "Zm8=Zm8=", "====", "Zm8\n"}) {
        EXPECT_FALSE(devserver::base64Decode(bad)) << bad;
    }
}

TEST(HttpRequestParserTest, ByteByByteGivesTheSameRequestAsOnePiece) {
    // Content-Length covers only "hello", so the GET straight after it must stay out of the first
    // body.
    const std::string request =
        "POST /rest/login/gp?rand=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nX-Two:  spaced  "
        "\r\n\r\nhelloGET / "
        "HTTP/1.0\r\n\r\n";
    HttpRequestParser parser;
    size_t fed = 0;
    // Parsing comes before each feed, so the loop stops at the byte that completes the request,
    // and fed then marks where the second one begins.
    while (parser.parse() == HttpRequestParser::State::NeedMore) {
        ASSERT_LT(fed, request.size());
        parser.feed(request.substr(fed++, 1));
    }
    ASSERT_EQ(parser.state(), HttpRequestParser::State::Complete);
    const auto first = parser.take();
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path(), "/rest/login/gp");
    EXPECT_EQ(first.query(), "rand=1");
    EXPECT_EQ(first.header("x-two"), "spaced");
    EXPECT_EQ(first.body, "hello");
    // The rest of the bytes form the next request.
    parser.feed(request.substr(fed));
    ASSERT_EQ(parser.parse(), HttpRequestParser::State::Complete);
    const auto second = parser.take();
    EXPECT_EQ(second.method, "GET");
    EXPECT_EQ(second.version, "HTTP/1.0");
    EXPECT_EQ(second.body, "");
}

TEST(HttpRequestParserTest, KeepAliveFollowsVersionAndConnectionHeader) {
    struct Case {
        const char* version;
        const char* connection;
        bool keep;
    };
    // HTTP/1.1 keeps the connection unless told to close, HTTP/1.0 closes it unless told to keep
    // it, and the header's value is compared without regard to case.
    const std::vector<Case> cases = {{"HTTP/1.1", nullptr, true},      {"HTTP/1.1", "close", false},
                                     {"HTTP/1.1", "Keep-Alive", true}, {"HTTP/1.0", nullptr, false},
                                     {"HTTP/1.0", "keep-alive", true}, {"HTTP/1.0", "close", false}};
    for (const auto& c : cases) {
        HttpRequestParser parser;
        std::string text = std::string("GET / ") + c.version + "\r\n";
        if (c.connection) text += std::string("Connection: ") + c.connection + "\r\n";
        parser.feed(text + "\r\n");
        ASSERT_EQ(parser.parse(), HttpRequestParser::State::Complete);
        EXPECT_EQ(parser.take().keepAlive(), c.keep) << c.version << " " << (c.connection ? c.connection : "-");
    }
}

}  // namespace
}  // namespace devtest
