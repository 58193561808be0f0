#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

enum class HttpMethod { Get, Post };

// What to ask of a server. Build one with the factories; fields may be adjusted afterwards.
struct HttpRequest {
    using Field = std::pair<std::string, std::string>;

    HttpMethod method = HttpMethod::Get;
    std::string url;  // http:// or https:// only
    std::vector<Field> headers;
    std::string body;
    std::string contentType;
    // Whole time allowed from the start to the last byte, in ms of the loop's clock; 0: none.
    double timeLimitMs = 0;
    // A download of an archive (a slot module): its body is limited by the client's
    // maxDownloadBytes instead of maxBodyBytes, the limit of ordinary replies.
    bool download = false;
    // Off: a redirect is the answer itself (its status and "location" header), as a web view
    // that follows each hop on its own needs it.
    bool followRedirects = true;

    // A form post: the fields are percent-encoded here (application/x-www-form-urlencoded).
    static HttpRequest formPost(std::string url, const std::vector<Field>& fields);
    // A post of a body the caller has already encoded.
    static HttpRequest rawPost(std::string url, std::string body, std::string contentType);
    // A download of raw bytes. With bypassCache, no cache on the way may answer or keep it.
    static HttpRequest get(std::string url, bool bypassCache = false);

    // The request's address without its query, fragment or user part: safe to trace.
    static std::string traceableUrl(std::string_view url);
};

}  // namespace rt
