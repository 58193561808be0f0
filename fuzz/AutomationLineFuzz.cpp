// libFuzzer target: request lines of the automation channel. The input is what a connection
// reads, cut into lines as the channel cuts them; every line gets one answer, a JSON object
// whose "ok" is a flag, with an "error" text when it is false.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/automation/AutomationChannel.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Trace.h"
#include "runtime/value/Value.h"

namespace {

using nlohmann::json;
using rt::Value;

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static rt::ManualClock clock;
    static rt::EventLoop loop(clock);
    static rt::AutomationChannel* ch = [] {
        rt::setTraceSink([](rt::TraceLevel, std::string_view, std::string_view) {});
        auto* c = new rt::AutomationChannel(loop);
        // Handlers of each shape the channel must wrap: answers with members, refusals,
        // failures, answers too deeply nested to write and answers that set "ok" themselves.
        c->addCommand("echo", [](const Value& request, const Value& answer) {
            for (const auto& [key, value] : *request.map()) {
                if (key != "ok" && key != "error" && !value.isList() && !value.isMap()) answer.set(key, value);
            }
        });
        c->addCommand("refuse", [](const Value& request, const Value&) {
            const std::string* why = request.get("why").stringPtr();
            throw rt::AutomationChannel::CommandError(why != nullptr ? *why : std::string("refused"));
        });
        c->addCommand("fail", [](const Value&, const Value&) { throw std::runtime_error("\xff broken \xc3"); });
        c->addCommand("deep", [](const Value&, const Value& answer) {
            Value at = answer;
            for (int i = 0; i <= Value::kMaxDepth; ++i) {
                const Value inner = Value::makeMap();
                at.set("in", inner);
                at = inner;
            }
        });
        c->addCommand("not_ok", [](const Value&, const Value& answer) {
            answer.set("ok", false);
            answer.set("error", "no");
        });
        // Throws for a missing or non-text "x".
        c->addCommand("at", [](const Value& request, const Value& answer) {
            const std::string* x = request.get("x").stringPtr();
            if (x == nullptr) throw std::invalid_argument("no text x");
            answer.set("x", *x);
        });
        return c;
    }();

    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string line(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.empty()) continue;
        const std::string answer = ch->handleLine(line);
        check(answer.find('\n') == std::string::npos);
        const json parsed = json::parse(answer, nullptr, false);
        check(parsed.is_object());
        const auto ok = parsed.find("ok");
        check(ok != parsed.end() && ok->is_boolean());
        if (!ok->get<bool>()) {
            const auto error = parsed.find("error");
            check(error != parsed.end() && error->is_string());
        }
    }
    return 0;
}
