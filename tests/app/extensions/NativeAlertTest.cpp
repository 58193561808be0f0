/*
 * Covers the native dialog from opening to answer. The alerts share one native context, and each
 * listens on it from a successful show until the first status arrives. A CLICK status raises an
 * event with the button index, while another code only ends the listening. The tests script the
 * status, then look at the recorded indexes and at whether the alert still listens.
 */
#include <string>
#include <vector>

#include "BridgeFixture.h"
#include "app/extensions/NativeAlertEvent.h"
#include "tests/support/TraceCapture.h"

namespace {

using app::NativeAlert;
using app::NativeAlertEvent;

class NativeAlertTest : public extensions_test::BridgeTest {
protected:
    // The listener keeps a reference to the vector, so the vector must outlive the time the alert
    // listens. The arguments are message, title, close label and the other labels joined by a
    // comma.
    std::shared_ptr<NativeAlert> showRecorded(std::vector<std::string>& indexes) {
        return NativeAlert::show("Rate us?", "Tolvane", "Later", "Rate,Never", [&indexes](rt::Event& e) {
            indexes.push_back(static_cast<NativeAlertEvent&>(e).index);
        });
    }
};

TEST_F(NativeAlertTest, SupportedByTheSystemName) {
    const std::pair<const char*, bool> cases[] = {
        {"Linux 3.4.0", true}, {"iPhone OS 9", true}, {"Windows 10", true}, {"Mac OS 10.9", false}, {"", false}};
    for (const auto& [os, supported] : cases) {
        // The maker stays the same for every case, so only the system name can change the result.
        bridge->setPlatformInfo({"Android Linux", os});
        EXPECT_EQ(NativeAlert::isSupported(), supported) << os;
    }
}

TEST_F(NativeAlertTest, ShowCallsTheDialogAndTheClickCarriesTheButton) {
    bridge->install(NativeAlert::EXTENSION_ID);
    std::vector<std::string> indexes;
    auto alert = showRecorded(indexes);
    ASSERT_TRUE(alert);
    const auto calls = bridge->callsOf("showAlertWithTitleAndMessage");
    ASSERT_EQ(calls.size(), 1u);
    // The native function takes the title before the message, the reverse of the order in show.
    EXPECT_EQ(calls[0].args, (std::vector<rt::NativeValue>{"Tolvane", "Rate us?", "Later", "Rate,Never"}));
    EXPECT_TRUE(alert->isListening());
    bridge->playStatus(NativeAlert::EXTENSION_ID, "CLICK", "2");
    // On a Linux system the native index passes through unchanged: "2" stays "2".
    EXPECT_EQ(indexes, std::vector<std::string>{"2"});
    EXPECT_FALSE(alert->isListening());
    // Only the first answer counts.
    bridge->playStatus(NativeAlert::EXTENSION_ID, "CLICK", "1");
    EXPECT_EQ(indexes.size(), 1u);
}

TEST_F(NativeAlertTest, WindowsCountsButtonsFromOne) {
    useBridge({"Windows PC", "Windows 10"});
    bridge->install(NativeAlert::EXTENSION_ID);
    std::vector<std::string> indexes;
    auto alert = showRecorded(indexes);
    // Windows reports buttons counted from one, so its "2" is lowered to "1" to match the
    // zero-based index of the other systems.
    bridge->playStatus(NativeAlert::EXTENSION_ID, "CLICK", "2");
    EXPECT_EQ(indexes, std::vector<std::string>{"1"});
}

TEST_F(NativeAlertTest, AnAlertNobodyKeepsStillHearsItsAnswer) {
    bridge->install(NativeAlert::EXTENSION_ID);
    std::vector<std::string> indexes;
    // With no pointer held here, the alert must be kept alive by its own listening until the
    // answer comes. The last check shows that the hold on the bridge ends with that answer.
    showRecorded(indexes);  // result dropped
    bridge->playStatus(NativeAlert::EXTENSION_ID, "CLICK", "0");
    EXPECT_EQ(indexes, std::vector<std::string>{"0"});
    EXPECT_FALSE(bridge->hasStatusListener(NativeAlert::EXTENSION_ID));
}

TEST_F(NativeAlertTest, TwoAlertsShareTheContextAndBothStopAtTheFirstStatus) {
    bridge->install(NativeAlert::EXTENSION_ID);
    std::vector<std::string> first, second;
    auto a = showRecorded(first);
    auto b = showRecorded(second);
    EXPECT_EQ(bridge->opened.size(), 1u);
    // A status doesn't say which alert it belongs to. Both listen on the same context, so one
    // click is delivered to both and ends both.
    bridge->playStatus(NativeAlert::EXTENSION_ID, "CLICK", "1");
    EXPECT_FALSE(a->isListening());
    EXPECT_FALSE(b->isListening());
    EXPECT_EQ(first, std::vector<std::string>{"1"});
    EXPECT_EQ(second, std::vector<std::string>{"1"});
}

TEST_F(NativeAlertTest, AnotherCodeEndsListeningWithoutAClick) {
    bridge->install(NativeAlert::EXTENSION_ID);
    std::vector<std::string> indexes;
    auto alert = showRecorded(indexes);
    testsupport::TraceCapture trace;
    // The first status ends the listening whatever its code, so a dialog that fails to open
    // doesn't leave an alert waiting.
    bridge->playStatus(NativeAlert::EXTENSION_ID, "ERROR", "no window");
    EXPECT_TRUE(indexes.empty());
    EXPECT_FALSE(alert->isListening());
    EXPECT_TRUE(trace.contains("code=\"ERROR\" level=\"no window\""));
}

TEST_F(NativeAlertTest, ShowAlertKeepsFieldsForEmptyArguments) {
    bridge->install(NativeAlert::EXTENSION_ID);
    auto alert = NativeAlert::create();
    alert->title = "T";
    alert->message = "M";
    // Empty title and message leave the fields as set, but empty button labels are passed on as
    // they are.
    alert->showAlert("", "", "", "");
    EXPECT_EQ(bridge->callsOf("showAlertWithTitleAndMessage")[0].args,
              (std::vector<rt::NativeValue>{"T", "M", "", ""}));
    // A new title replaces the old one and the message stays "M". Labels left out take their
    // defaults, "OK" and none, unlike the empty ones passed above.
    alert->showAlert("New");
    EXPECT_EQ(bridge->callsOf("showAlertWithTitleAndMessage")[1].args,
              (std::vector<rt::NativeValue>{"New", "M", "OK", ""}));
}

TEST_F(NativeAlertTest, WithoutTheDialogHalfNoClickEverComes) {
    testsupport::TraceCapture trace;
    std::vector<std::string> indexes;
    auto alert = showRecorded(indexes);
    // Show returns an alert even when no dialog can open, so a caller must ask isListening to
    // learn whether an answer can come.
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->isListening());
    EXPECT_TRUE(trace.contains("no context"));
    EXPECT_FALSE(bridge->hasStatusListener(NativeAlert::EXTENSION_ID));
}

TEST_F(NativeAlertTest, AFailingDialogCallIsTracedAndRaisesNothing) {
    bridge->install(NativeAlert::EXTENSION_ID);
    bridge->failCall(NativeAlert::EXTENSION_ID, "showAlertWithTitleAndMessage", {"no activity", 2});
    testsupport::TraceCapture trace;
    std::vector<std::string> indexes;
    auto alert = showRecorded(indexes);
    EXPECT_TRUE(trace.contains("no activity"));
    // The failed call must also end the listening, since no dialog exists to send the status that
    // would normally end it.
    EXPECT_FALSE(alert->isListening());
}

TEST_F(NativeAlertTest, DisposeClosesTheSharedContextAndTheNextAlertOpensItAgain) {
    bridge->install(NativeAlert::EXTENSION_ID);
    // Creating an alert is enough to open the context; nothing has to be shown. The second create
    // therefore accounts for the second open.
    NativeAlert::create();
    NativeAlert::dispose();
    EXPECT_EQ(bridge->disposed, std::vector<std::string>{NativeAlert::EXTENSION_ID});
    NativeAlert::create();
    EXPECT_EQ(bridge->opened.size(), 2u);
}

}  // namespace
