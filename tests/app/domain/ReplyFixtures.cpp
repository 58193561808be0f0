/*
 * Loads JSON test replies and parses them; a missing file or bad JSON records a test failure and
 * yields a default value, so the caller keeps running.
 */
#include "tests/app/domain/ReplyFixtures.h"

namespace domain_test {

std::filesystem::path replyDataDir() {
    // The variable overrides the compiled-in source path.
    if (const char* src = std::getenv("TOLVANE_SOURCE_DIR")) {
        return std::filesystem::path(src) / "tests/app/domain/data";
    }
    return std::filesystem::path(__FILE__).parent_path() / "data";
}

rt::Value loadReply(const std::string& name) {
    std::ifstream in(replyDataDir() / name, std::ios::binary);
    EXPECT_TRUE(in) << "missing fixture " << name;
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto value = rt::Value::fromJsonText(text.str(), &error);
    EXPECT_TRUE(value) << name << ": " << error;
    return value ? *value : rt::Value();
}

rt::Value json(const std::string& text) {
    auto value = rt::Value::fromJsonText(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : rt::Value();
}

// The reference may point into root, so copy the result when root is a temporary.
const rt::Value& at(const rt::Value& root, const char* dotted) { return app::ResponseValues::path(root, dotted); }

}  // namespace domain_test
