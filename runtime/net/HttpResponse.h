#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rt {

// The final answer of a request (after followed redirects). Any status counts as an answer,
// 404 and 500 included; only a transfer that fails has no response.
struct HttpResponse {
    int status = 0;
    std::string body;  // raw bytes
    // Header lines of the final answer, names in lower case, in arrival order.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string url;  // where the answer came from (differs from the request after a redirect)

    const std::string* header(const std::string& lowerName) const {
        for (const auto& h : headers) {
            if (h.first == lowerName) return &h.second;
        }
        return nullptr;
    }
};

// Bytes of the body received so far; total is the announced length, 0 when none was announced.
struct HttpProgress {
    uint64_t loaded = 0;
    uint64_t total = 0;
};

}  // namespace rt
