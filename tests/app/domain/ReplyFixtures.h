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
std::filesystem::path replyDataDir();

rt::Value loadReply(const std::string& name);

rt::Value json(const std::string& text);

const rt::Value& at(const rt::Value& root, const char* dotted);

}  // namespace domain_test
