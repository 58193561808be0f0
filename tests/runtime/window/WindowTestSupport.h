#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace windowtest {

// A display for the window tests: an Xvfb of our own for the whole test program, else the one in
// DISPLAY when Xvfb cannot start (SDL's dummy audio driver in any case).
class Display : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    static bool available();

private:
    pid_t pid_ = 0;
};

}  // namespace windowtest
