// The composition root's process-wide settings undo themselves, the newest first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/view/ProcessHooks.h"

namespace {

// The inner scope ends the hooks while the log lives on, so what their destructor undoes can be
// checked.
TEST(ProcessHooks, SettingsAreMadeAtOnceAndUndoneNewestFirstWhenTheHooksGo) {
    std::vector<std::string> log;
    {
        app::ProcessHooks hooks;
        hooks.add([&] { log.push_back("set a"); }, [&] { log.push_back("undo a"); });
        hooks.add([&] { log.push_back("set b"); }, [&] { log.push_back("undo b"); });
        // A setting with nothing to undo is made and not kept.
        hooks.add([&] { log.push_back("set c"); }, nullptr);
        EXPECT_EQ(log, (std::vector<std::string>{"set a", "set b", "set c"}));
        // Only a and b count; c has no undo and leaves nothing to keep.
        EXPECT_EQ(hooks.size(), 2u);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"set a", "set b", "set c", "undo b", "undo a"}));
}

TEST(ProcessHooks, UndoAllRunsEachUndoOnceAndKeepsLaterHooksForTheEnd) {
    std::vector<std::string> log;
    {
        app::ProcessHooks hooks;
        hooks.add([] {}, [&] { log.push_back("undo a"); });
        hooks.undoAll();
        // The second call finds nothing left, so "undo a" appears once.
        hooks.undoAll();
        EXPECT_EQ(log, (std::vector<std::string>{"undo a"}));
        hooks.add([] {}, [&] { log.push_back("undo b"); });
    }
    EXPECT_EQ(log, (std::vector<std::string>{"undo a", "undo b"}));
}

// An undo may add a hook while undoAll is running, so the pass cannot work from a list fixed at
// its start.
TEST(ProcessHooks, AnUndoThatAddsAHookHasItUndoneInTheSamePass) {
    std::vector<std::string> log;
    app::ProcessHooks hooks;
    hooks.add([] {}, [&] { log.push_back("undo a"); });
    hooks.add([] {},
              [&] {
                  log.push_back("undo b");
                  // Now the newest hook, so it is undone next, before the older a.
                  hooks.add([] {}, [&] { log.push_back("undo from b"); });
              });
    hooks.undoAll();
    EXPECT_EQ(log, (std::vector<std::string>{"undo b", "undo from b", "undo a"}));
    // The hook added during the pass is gone too, leaving nothing for the destructor.
    EXPECT_EQ(hooks.size(), 0u);
}

}  // namespace
