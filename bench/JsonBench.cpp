// Decoding the init reply, the largest text the lobby reads: straight into Value beside
// nlohmann's own parse of the same text.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "devserver/ApplicationServer.h"
#include "devserver/Fixtures.h"
#include "runtime/core/Clock.h"
#include "runtime/value/Value.h"

namespace {

// The dev server's init reply with its slots, news and tournaments repeated (each copy under
// its own id) until the text is about 300 KB.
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
    const nlohmann::json baseSlots = reply["slots"];
    const nlohmann::json baseNews = reply["news"];
    const nlohmann::json baseTournaments = reply["tournament_flash"]["data"];
    for (int copy = 1; reply.dump().size() < 300 * 1024; ++copy) {
        const auto append = [copy](nlohmann::json& list, const nlohmann::json& base) {
            if (!list.is_array() || !base.is_array()) return;
            for (nlohmann::json item : base) {
                if (item.is_object() && item.contains("id")) {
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

const std::string& fixture() {
    static const std::string text = initReplyText();
    return text;
}

void BM_InitReplyToValue(benchmark::State& state) {
    const std::string& text = fixture();
    for (auto _ : state) {
        auto value = rt::Value::fromJsonText(text);
        if (!value) state.SkipWithError("the fixture does not parse");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_InitReplyToValue)->Unit(benchmark::kMicrosecond);

void BM_InitReplyNlohmannParse(benchmark::State& state) {
    const std::string& text = fixture();
    for (auto _ : state) {
        auto json = nlohmann::json::parse(text, nullptr, false);
        if (json.is_discarded()) state.SkipWithError("the fixture does not parse");
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_InitReplyNlohmannParse)->Unit(benchmark::kMicrosecond);

void BM_InitReplyValueToText(benchmark::State& state) {
    const rt::Value value = rt::Value::fromJsonText(fixture()).value_or(rt::Value());
    for (auto _ : state) {
        auto text = value.toJsonText();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fixture().size()));
}
BENCHMARK(BM_InitReplyValueToText)->Unit(benchmark::kMicrosecond);

void BM_InitReplyNlohmannDump(benchmark::State& state) {
    const nlohmann::json json = nlohmann::json::parse(fixture());
    for (auto _ : state) {
        auto text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fixture().size()));
}
BENCHMARK(BM_InitReplyNlohmannDump)->Unit(benchmark::kMicrosecond);

}  // namespace
