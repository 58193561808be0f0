/*
 * Checks objects that exist at most once per process and the registry that ends them together.
 * getInstance() builds an object on first use, and the registry's reset runs the tracked endings
 * in reverse order and then forgets them. The destructors report into gEnded, which the tests
 * clear after their opening reset because that reset may itself end objects left by an earlier
 * test.
 */
#include "runtime/core/Singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "runtime/core/ProcessState.h"

namespace {

std::vector<std::string> gEnded;

class First : public rt::Singleton<First> {
public:
    ~First() { gEnded.push_back("First " + std::to_string(number)); }
    int number = 0;

private:
    // The constructor is private, so the base class needs friendship to build the object.
    friend class rt::Singleton<First>;
    First() { number = ++made; }
    // Outlives every instance, so a new object is told from the old one even at the same address.
    static inline int made = 0;
};

class Second : public rt::Singleton<Second> {
public:
    ~Second() { gEnded.push_back("Second"); }

private:
    friend class rt::Singleton<Second>;
    Second() = default;
};

static_assert(!std::is_default_constructible_v<First> && !std::is_copy_constructible_v<First>);
static_assert(!std::is_copy_assignable_v<Second>);

TEST(Singleton, OneObjectUntilDestroyedThenANewOne) {
    rt::ProcessState::resetForTests();
    gEnded.clear();
    EXPECT_FALSE(First::hasInstance());
    First& a = First::getInstance();
    EXPECT_EQ(&a, &First::getInstance());
    EXPECT_TRUE(First::hasInstance());
    const int number = a.number;
    First::destroyInstance();
    EXPECT_FALSE(First::hasInstance());
    EXPECT_EQ(gEnded, (std::vector<std::string>{"First " + std::to_string(number)}));
    // Compared with the previous number, not a fixed one, because an earlier test may already have
    // made instances.
    EXPECT_EQ(First::getInstance().number, number + 1);
    rt::ProcessState::resetForTests();
}

TEST(ProcessState, OneResetEndsEverythingMadeLatestFirstAndOnlyOnce) {
    rt::ProcessState::resetForTests();
    gEnded.clear();
    First::getInstance();
    Second::getInstance();
    int counter = 5;
    // The address is the key. The second registration under it is ignored, so the reset leaves 0
    // and not -1.
    rt::ProcessState::track(&counter, [&counter] { counter = 0; });
    rt::ProcessState::track(&counter, [&counter] { counter = -1; });  // the first registration holds
    const int number = First::getInstance().number;
    rt::ProcessState::resetForTests();
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(gEnded, (std::vector<std::string>{"Second", "First " + std::to_string(number)}));
    EXPECT_FALSE(First::hasInstance());
    EXPECT_FALSE(Second::hasInstance());
    // Forgotten after the reset: a second one touches nothing that was not made again.
    counter = 7;
    gEnded.clear();
    rt::ProcessState::resetForTests();
    EXPECT_EQ(counter, 7);
    EXPECT_TRUE(gEnded.empty());
    // Made again, tracked again.
    Second::getInstance();
    rt::ProcessState::resetForTests();
    EXPECT_EQ(gEnded, (std::vector<std::string>{"Second"}));
}

}  // namespace
