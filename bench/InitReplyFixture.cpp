/*
 * Builds one large init reply for the benchmarks by asking an in-process application server for a
 * real one and growing its lists. A guest is created first, because the request carries that
 * guest's id and key along with the vendor signature. The text is made on the first call and
 * shared by later callers.
 */
#include "InitReplyFixture.h"

#include <nlohmann/json.hpp>

#include "devserver/ApplicationServer.h"
#include "devserver/Fixtures.h"
#include "runtime/core/Clock.h"

namespace bench {

namespace {

std::string initReplyText() {
    rt::ManualClock clock;
    devserver::ApplicationServer::Settings settings;
    settings.vendorSecret = "bench-secret";
    devserver::ApplicationServer server(settings, devserver::Fixtures::load(""), clock);
    const std::string vendor = "bench-device";
    devserver::User& user = server.createGuest(vendor);
    nlohmann::json reply = server
                               .handle("mobile_init", {{"vendor_id", vendor},
                                                       {"vendor_key", server.signature(vendor)},
                                                       {"user_id", user.userId},
                                                       {"auth_key", user.authKey}})
                               .body;
    // Copies taken before the lists grow: appending from the live lists would double them on each
    // pass and repeat ids already changed.
    const nlohmann::json baseSlots = reply["slots"];
    const nlohmann::json baseNews = reply["news"];
    const nlohmann::json baseTournaments = reply["tournament_flash"]["data"];
    // The size is measured on the serialized text after each round, so the result ends up to one
    // round above 300 KB. At least one base list must hold items for the text to grow.
    for (int copy = 1; reply.dump().size() < 300 * 1024; ++copy) {
        const auto append = [copy](nlohmann::json& list, const nlohmann::json& base) {
            if (!list.is_array() || !base.is_array()) return;
            for (nlohmann::json item : base) {
                if (item.is_object() && item.contains("id")) {
                    // In copy 2 a numeric id 12 becomes 212, which stays unique while the base ids
                    // span less than 100. For a text id, dump() keeps the quotes, so they become
                    // part of the new id.
                    item["id"] = item["id"].is_number()
                                     ? nlohmann::json(item["id"].get<int64_t>() + copy * 100)
                                     : nlohmann::json(item["id"].dump() + "_" + std::to_string(copy));
                }
                list.push_back(std::move(item));
            }
        };
        append(reply["slots"], baseSlots);
        append(reply["news"], baseNews);
        append(reply["tournament_flash"]["data"], baseTournaments);
    }
    return reply.dump();
}

}  // namespace

const std::string& initReplyFixture() {
    static const std::string text = initReplyText();
    return text;
}

}  // namespace bench
