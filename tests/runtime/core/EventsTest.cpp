/*
 * Checks how events reach listeners: order, changes to the listener list during a dispatch,
 * bubbling through parents, stopping and the result returned to the sender. Listeners record their
 * calls in local lists or counters, which are compared after the dispatch. Two small subclasses
 * supply a parent to bubble to and count the begin and end notices.
 */
#include "runtime/core/Events.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A dispatcher with a parent, as the display list makes them.
class Node : public rt::EventDispatcher {
public:
    // The parent is held as a plain pointer and not owned, so it has to outlive its children; the
    // tests declare parents first.
    explicit Node(std::string n, Node* parent = nullptr) : name(std::move(n)), parent_(parent) {}
    std::string name;

protected:
    // A null parent ends the bubbling, as it does at the root.
    rt::EventDispatcher* bubbleParent() const override { return parent_; }

private:
    Node* parent_;
};

TEST(EventDispatcher, PriorityThenOrderOfAddition) {
    rt::EventDispatcher d;
    std::vector<int> order;
    d.addEventListener("x", [&](rt::Event&) { order.push_back(1); });
    // Priority 5 puts this listener ahead of the two with the default, which keep their order of
    // addition: 2, 1, 3.
    d.addEventListener(
        "x", [&](rt::Event&) { order.push_back(2); }, 5);
    d.addEventListener("x", [&](rt::Event&) { order.push_back(3); });
    d.addEventListener("y", [&](rt::Event&) { order.push_back(9); });
    d.dispatchEventWith("x");
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
}

TEST(EventDispatcher, ListenerRemovedDuringDispatchIsNotCalled) {
    rt::EventDispatcher d;
    int second = 0;
    rt::ListenerId secondId = 0;
    // The id is read when the listener runs, by which time the next statement has filled it in.
    d.addEventListener("x", [&](rt::Event&) { d.removeEventListener(secondId); });
    secondId = d.addEventListener("x", [&](rt::Event&) { ++second; });
    d.dispatchEventWith("x");
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(d.hasEventListener("y"));
}

TEST(EventDispatcher, ListenerAddedDuringDispatchWaitsForTheNextOne) {
    rt::EventDispatcher d;
    int added = 0;
    // Each dispatch adds one more listener. The second dispatch runs the one added in the first
    // but not the one it adds itself, so the count is 1.
    d.addEventListener("x", [&](rt::Event&) { d.addEventListener("x", [&](rt::Event&) { ++added; }); });
    d.dispatchEventWith("x");
    EXPECT_EQ(added, 0);
    d.dispatchEventWith("x");
    EXPECT_EQ(added, 1);
}

TEST(EventDispatcher, DispatcherDestroyedByItsOwnListenerEndsTheDispatch) {
    auto d = std::make_unique<rt::EventDispatcher>();
    int later = 0;
    // Frees the dispatcher while its own listener is running; the dispatch must then end without
    // touching the listener list again.
    d->addEventListener("close", [&](rt::Event&) { d.reset(); });
    d->addEventListener("close", [&](rt::Event&) { ++later; });
    d->dispatchEventWith("close");
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(later, 0);
}

TEST(EventDispatcher, BubblesWithTargetAndCurrentTargetUntilStopped) {
    Node root("root"), mid("mid", &root), leaf("leaf", &mid);
    std::vector<std::string> seen;
    auto record = [&](const std::string& who) {
        // The name is captured by copy because the returned listener outlives the parameter.
        return [&, who](rt::Event& e) {
            // The casts hold because the dispatchers in this test are all Nodes. The target stays
            // the leaf while the current target moves up.
            seen.push_back(who + ":" + static_cast<Node*>(e.target)->name + ":" +
                           static_cast<Node*>(e.currentTarget)->name);
        };
    };
    leaf.addEventListener("triggered", record("leaf"));
    mid.addEventListener("triggered", record("mid"));
    root.addEventListener("triggered", record("root"));
    leaf.dispatchEventWith("triggered", true);
    EXPECT_EQ(seen, (std::vector<std::string>{"leaf:leaf:leaf", "mid:leaf:mid", "root:leaf:root"}));

    seen.clear();
    // Added after mid's recording listener, so mid is still logged and just the root is left out.
    mid.addEventListener("triggered", [](rt::Event& e) { e.stopPropagation(); });
    leaf.dispatchEventWith("triggered", true);
    EXPECT_EQ(seen, (std::vector<std::string>{"leaf:leaf:leaf", "mid:leaf:mid"}));

    seen.clear();
    leaf.dispatchEventWith("triggered", false);
    EXPECT_EQ(seen, (std::vector<std::string>{"leaf:leaf:leaf"}));
}

TEST(EventDispatcher, StopImmediateSkipsTheRestOfTheSameObject) {
    rt::EventDispatcher d;
    int after = 0;
    // Unlike stopPropagation, this also skips later listeners on the same object.
    d.addEventListener("x", [](rt::Event& e) { e.stopImmediatePropagation(); });
    d.addEventListener("x", [&](rt::Event&) { ++after; });
    d.dispatchEventWith("x");
    EXPECT_EQ(after, 0);
}

TEST(EventDispatcher, PayloadAndPreventDefault) {
    rt::EventDispatcher d;
    d.addEventListener("x", [](rt::Event& e) {
        // A failed assertion leaves this lambda only, but it does so before the null pointer is
        // read.
        ASSERT_NE(e.dataAs<int>(), nullptr);
        if (*e.dataAs<int>() == 2) e.preventDefault();
    });
    // The result is false once a listener has prevented the default: payload 1 passes, payload 2
    // does not.
    EXPECT_TRUE(d.dispatchEventWith("x", false, 1));
    EXPECT_FALSE(d.dispatchEventWith("x", false, 2));
}

}  // namespace

namespace {

class CountingNode : public rt::EventDispatcher {
public:
    int begins = 0;
    int ends = 0;

protected:
    void onDispatchBegin() override { ++begins; }
    void onDispatchEnd() override { ++ends; }
};

TEST(EventDispatcher, EndNoticeRunsWhenAListenerThrows) {
    CountingNode n;
    n.addEventListener("x", [](rt::Event&) { throw std::runtime_error("listener failed"); });
    // The exception reaches the caller, and the end notice has still run once, so work done in
    // begin and end stays paired.
    EXPECT_THROW(n.dispatchEventWith("x"), std::runtime_error);
    EXPECT_EQ(n.begins, 1);
    EXPECT_EQ(n.ends, 1);
}

}  // namespace
