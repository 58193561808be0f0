// libFuzzer target: the dev server's HTTP request parser and form decoder, on arbitrary bytes
// arriving in reads cut anywhere. The first byte says where the reads are cut. A complete
// request has a token method, a target that starts with "/", a known version and the body its
// Content-Length names; a bad one has an error status.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "devserver/FormCodec.h"
#include "devserver/HttpRequest.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void inspect(const devserver::HttpRequest& r) {
    check(!r.method.empty());
    check(!r.target.empty() && r.target.front() == '/');
    check(r.version == "HTTP/1.1" || r.version == "HTTP/1.0");
    if (r.hasHeader("content-length")) check(r.body.size() == std::stoull(r.header("content-length")));
    else check(r.body.empty());
    for (const auto& [name, value] : r.headers) {
        for (char c : name) check(!(c >= 'A' && c <= 'Z'));
    }
    (void)r.keepAlive();
    const std::string path = r.path();
    check(path.find('?') == std::string::npos);
    if (auto form = devserver::decodeForm(r.body)) {
        // What decodes encodes to a form that decodes to the same fields.
        auto again = devserver::decodeForm(devserver::encodeForm(*form));
        check(again && *again == *form);
    }
    (void)devserver::decodeForm(r.query());
    if (auto p = devserver::percentDecode(path)) {
        check(devserver::percentDecode(devserver::percentEncode(*p)) == *p);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t step = 1 + data[0] % 23;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    devserver::HttpRequestParser parser;
    for (size_t at = 0; at < bytes.size(); at += step) {
        parser.feed(bytes.substr(at, step));
        while (true) {
            const auto state = parser.parse();
            if (state == devserver::HttpRequestParser::State::Complete) {
                inspect(parser.take());
                continue;
            }
            if (state == devserver::HttpRequestParser::State::Bad) {
                check(parser.badStatus() >= 400 && parser.badStatus() < 600 && !parser.badReason().empty());
                return 0;
            }
            (void)parser.wantsContinue();
            check(parser.buffered() <= devserver::HttpRequestParser::kMaxHeaderBytes + step +
                                           devserver::HttpRequestParser::kMaxBodyBytes + 4);
            break;
        }
    }
    return 0;
}
