// A network software's kept session: the token bound to the application id it was issued for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/services/SandboxWire.h"

namespace {

TEST(SandboxTokenStore, ASessionServesOnlyTheApplicationIdItWasKeptForAndAnEmptyTokenForgetsIt) {
    std::string record;
    int saves = 0;
    // The store gets one function to read the record and one to write it. Both use the local
    // variable, so the test can see and count what is saved.
    const rt::SandboxTokenStore store{[&] { return record; },
                                      [&](const std::string& r) {
                                          record = r;
                                          ++saves;
                                      }};
    EXPECT_EQ(store.tokenFor("1000000000000042"), "") << "nothing kept yet";
    store.keep("1000000000000042", "T0KEN");
    EXPECT_EQ(saves, 1);
    struct Case {
        const char* name;
        std::string appId;
        std::string token;
    };
    const std::vector<Case> cases{
        {"the same application", "1000000000000042", "T0KEN"},
        {"another application", "1000000000000043", ""},
        {"an id that only starts alike", "10000000000000420", ""},
        {"no application id", "", ""},
    };
    // Ids must match as a whole: the third case has the kept id as its beginning and still gets no
    // token.
    for (const Case& c : cases) EXPECT_EQ(store.tokenFor(c.appId), c.token) << c.name;

    store.keep("1000000000000042", "");
    // Forgetting is a write as well, so the closed session does not come back from an older
    // record.
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(store.tokenFor("1000000000000042"), "") << "a closed session is forgotten";
    // The token has to be gone from the stored text itself, not merely withheld by the lookup.
    EXPECT_EQ(record.find("T0KEN"), std::string::npos);
}

TEST(SandboxTokenStore, ARecordThatDoesNotReadGivesNoSessionAndWithoutAStoreNothingIsKept) {
    std::string record;
    const rt::SandboxTokenStore store{[&] { return record; }, [&](const std::string& r) { record = r; }};
    // Covers text that is not JSON, JSON that is not an object, and objects with a field missing
    // or of the wrong type. An id stored as the number 42 does not match the text "42".
    for (const char* stored : {"", "not json {", "[]", "\"T0KEN\"", R"({"app_id":42,"token":"T0KEN"})",
                               R"({"app_id":"42"})", R"({"token":"T0KEN"})", R"({"app_id":"42","token":7})"}) {
        record = stored;
        EXPECT_EQ(store.tokenFor("42"), "") << stored;
    }
    // Built without functions to read or write, so keeping must do nothing and looking up must
    // give an empty token.
    const rt::SandboxTokenStore none;
    none.keep("42", "T0KEN");
    EXPECT_EQ(none.tokenFor("42"), "");
}

}  // namespace
