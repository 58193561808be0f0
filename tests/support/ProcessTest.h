#pragma once
#include <gtest/gtest.h>

#include "runtime/core/ProcessState.h"

namespace testsupport {

// The base of every fixture that touches process state (the registries reached through
// getInstance, the local store, the usage counters, the id counter): each test starts and
// ends with all of it as at application start.
class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override { rt::ProcessState::resetForTests(); }
    void TearDown() override { rt::ProcessState::resetForTests(); }
};

}  // namespace testsupport
