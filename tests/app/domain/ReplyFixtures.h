#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/domain/ResponseValues.h"
#include "runtime/value/Value.h"

namespace domain_test {

// Replies shaped like the application server's, read from tests/app/domain/data.
inline std::filesystem::path replyDataDir() {
    if (const char* src = std::getenv("TOLVANE_SOURCE_DIR")) {
        return std::filesystem::path(src) / "tests/app/domain/data";
    }
    return std::filesystem::path(__FILE__).parent_path() / "data";
}

inline rt::Value loadReply(const std::string& name) {
    std::ifstream in(replyDataDir() / name, std::ios::binary);
    EXPECT_TRUE(in) << "missing fixture " << name;
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto value = rt::Value::fromJsonText(text.str(), &error);
    EXPECT_TRUE(value) << name << ": " << error;
    return value ? *value : rt::Value();
}

inline rt::Value json(const std::string& text) {
    auto value = rt::Value::fromJsonText(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : rt::Value();
}

inline const rt::Value& at(const rt::Value& root, const char* dotted) {
    return app::ResponseValues::path(root, dotted);
}

}  // namespace domain_test
