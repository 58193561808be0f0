#include "tests/runtime/window/WindowTestSupport.h"

namespace windowtest {

void Display::SetUp() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // An Xvfb of our own even when DISPLAY names one: test programs run side by side, and a window
    // of another program on a shared display takes the focus from ours (a client then deactivates).
    int raw[2];
    if (pipe(raw) != 0) return;
    // Above the descriptor the child reads it on, so that the dup does not clobber either end.
    int fds[2] = {fcntl(raw[0], F_DUPFD_CLOEXEC, 10), fcntl(raw[1], F_DUPFD_CLOEXEC, 10)};
    close(raw[0]);
    close(raw[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    char arg0[] = "Xvfb", a1[] = "-displayfd", a2[] = "3", a3[] = "-screen", a4[] = "0", a5[] = "1280x800x24",
         a6[] = "-nolisten", a7[] = "tcp";
    char* argv[] = {arg0, a1, a2, a3, a4, a5, a6, a7, nullptr};
    const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        pid_ = 0;
        close(fds[0]);
        return;
    }
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    const std::string display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
}

void Display::TearDown() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

bool Display::available() {
    const char* d = std::getenv("DISPLAY");
    return d != nullptr && *d != '\0';
}

}  // namespace windowtest
