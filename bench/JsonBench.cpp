// Decoding the init reply, the largest text the lobby reads: straight into Value beside
// nlohmann's own parse of the same text.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "InitReplyFixture.h"
#include "runtime/value/Value.h"

namespace {

const std::string& fixture() { return bench::initReplyFixture(); }

// The fixture is fetched before the timed loop, so that building it on first use is not counted.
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
        // The null argument means no parser callback, and false turns exceptions off: bad text
        // yields a discarded value, which the next line tests.
        auto json = nlohmann::json::parse(text, nullptr, false);
        if (json.is_discarded()) state.SkipWithError("the fixture does not parse");
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_InitReplyNlohmannParse)->Unit(benchmark::kMicrosecond);

void BM_InitReplyValueToText(benchmark::State& state) {
    // Parsed once outside the loop, so only the writing is timed. Text that does not parse would
    // leave a default Value to be written instead.
    const rt::Value value = rt::Value::fromJsonText(fixture()).value_or(rt::Value());
    for (auto _ : state) {
        auto text = value.toJsonText();
        benchmark::DoNotOptimize(text);
    }
    // Counts the fixture's bytes, not those of the text written, so that the rates of the four
    // benchmarks share one base.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fixture().size()));
}
BENCHMARK(BM_InitReplyValueToText)->Unit(benchmark::kMicrosecond);

void BM_InitReplyNlohmannDump(benchmark::State& state) {
    // Unlike the timed parse above, this one throws on bad text.
    const nlohmann::json json = nlohmann::json::parse(fixture());
    for (auto _ : state) {
        // An indent of -1 writes compact text, and false leaves non-ASCII characters unescaped.
        // The replace handler puts U+FFFD in place of invalid UTF-8, where the default would
        // throw.
        auto text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fixture().size()));
}
BENCHMARK(BM_InitReplyNlohmannDump)->Unit(benchmark::kMicrosecond);

}  // namespace
