#include "runtime/automation/AutomationChannel.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <istream>
#include <string>

#include "tests/support/Pump.h"

namespace {

using nlohmann::json;

struct ChannelFixture : ::testing::Test {
    rt::SystemClock clock;
    rt::EventLoop loop{clock};
    rt::AutomationChannel channel{loop};

    void SetUp() override {
        channel.addCommand("echo", [](const json& req, json& answer) { answer["echo"] = req.value("text", ""); });
        channel.addCommand("refuse", [](const json&, json&) {
            throw rt::AutomationChannel::CommandError("not now");
        });
        channel.addCommand("quiet", [](const json&, json&) {});
    }
};

TEST_F(ChannelFixture, AnswersTable) {
    struct Case {
        const char* line;
        bool ok;
        const char* errorOrEcho;
    };
    const Case cases[] = {
        {R"({"cmd":"echo","text":"hi"})", true, "hi"},
        {R"({"cmd":"quiet"})", true, ""},
        {R"({"cmd":"refuse"})", false, "not now"},
        {R"({"cmd":"nope"})", false, "unknown command \"nope\""},
        {R"({"text":"no command"})", false, "request has no \"cmd\""},
        {R"({"cmd":7})", false, "request has no \"cmd\""},
        {R"([1,2])", false, "request is not a JSON object"},
        {R"({"cmd":"echo")", false, "request is not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const json answer = json::parse(channel.handleLine(c.line));
        EXPECT_EQ(answer.at("ok").get<bool>(), c.ok);
        if (c.ok) {
            if (*c.errorOrEcho != '\0') {
                EXPECT_EQ(answer.at("echo"), c.errorOrEcho);
            }
        } else {
            EXPECT_EQ(answer.at("error"), c.errorOrEcho);
        }
    }
}

TEST_F(ChannelFixture, ListensOnLoopbackOnly) {
    std::string error;
    for (const char* where : {"0.0.0.0:0", "192.0.2.1:0", "example.com:1", "127.0.0.1", "127.0.0.1:99999", ":5"}) {
        SCOPED_TRACE(where);
        EXPECT_FALSE(channel.listen(where, &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(channel.listen("localhost:0", &error)) << error;
    EXPECT_NE(channel.port(), 0);
}

TEST_F(ChannelFixture, LinesOverTheSocketEachGetTheirAnswerInOrder) {
    ASSERT_TRUE(channel.listen("127.0.0.1:0"));
    boost::asio::ip::tcp::socket client(loop.io());
    client.connect({boost::asio::ip::make_address("127.0.0.1"), channel.port()});
    // Two requests in one write, and one split across two writes.
    const std::string first = "{\"cmd\":\"echo\",\"text\":\"a\"}\n{\"cmd\":\"nope\"}\n{\"cmd\":\"ec";
    boost::asio::write(client, boost::asio::buffer(first));
    boost::asio::streambuf in;
    std::vector<json> answers;
    bool reading = false;
    std::function<void()> readNext = [&] {
        reading = true;
        boost::asio::async_read_until(client, in, '\n', [&](const boost::system::error_code& ec, size_t) {
            reading = false;
            if (ec) return;
            std::istream is(&in);
            std::string line;
            std::getline(is, line);
            answers.push_back(json::parse(line));
            readNext();
        });
    };
    readNext();
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return answers.size() == 2; }));
    boost::asio::write(client, boost::asio::buffer(std::string("ho\",\"text\":\"b\"}\n")));
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return answers.size() == 3; }));
    EXPECT_EQ(answers[0].at("echo"), "a");
    EXPECT_EQ(answers[1].at("ok"), false);
    EXPECT_EQ(answers[2].at("echo"), "b");
    client.close();
    loop.poll();
}

TEST_F(ChannelFixture, OverlongLineIsRefusedAndTheConnectionClosed) {
    ASSERT_TRUE(channel.listen("127.0.0.1:0"));
    boost::asio::ip::tcp::socket client(loop.io());
    client.connect({boost::asio::ip::make_address("127.0.0.1"), channel.port()});
    const std::string huge(rt::AutomationChannel::kMaxLineBytes + 10, 'x');
    boost::asio::async_write(client, boost::asio::buffer(huge), [](const boost::system::error_code&, size_t) {});
    boost::asio::streambuf in;
    std::string line;
    bool closed = false;
    boost::asio::async_read_until(client, in, '\n', [&](const boost::system::error_code& ec, size_t) {
        if (!ec) {
            std::istream is(&in);
            std::getline(is, line);
        }
        boost::asio::async_read_until(client, in, '\n', [&](const boost::system::error_code& ec2, size_t) {
            closed = static_cast<bool>(ec2);
        });
    });
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return closed; }));
    EXPECT_EQ(json::parse(line).at("error"), "request line too long");
}

}  // namespace
