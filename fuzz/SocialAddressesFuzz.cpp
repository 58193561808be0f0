// libFuzzer target: the addresses and records the social networks' desktop sides read from
// outside (return addresses, redirects, web pages' locations, kept sessions). The input is an
// address; the same bytes are a kept session's record. Nothing crashes, an address as shown
// never holds its fragment, and showing an address twice changes nothing more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/services/SandboxWire.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string scheme = rt::SandboxWire::schemeOf(input);
    check(scheme.empty() || input.compare(0, scheme.size(), scheme) == 0);
    (void)rt::SandboxWire::paramsOf(input);
    const std::string shown = rt::SandboxWire::shownAddress(input);
    check(shown.find('#') == std::string::npos);
    check(shown.size() <= input.size());
    check(rt::SandboxWire::shownAddress(shown) == shown);
    const std::string host = rt::SandboxWire::hostOf(shown);
    check(host.size() <= shown.size());
    const rt::SandboxTokenStore store{[&input] { return input; }, nullptr};
    (void)store.tokenFor("1000000000000042");
    return 0;
}
