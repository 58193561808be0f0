/*
 * Builds the values that describe a GET or a POST, and cuts an address down for tracing. The form
 * variant encodes its fields and hands the text to the raw one, so method, body and content type
 * are set in one place. Nothing here validates the address or touches the network.
 */
#include "runtime/net/HttpRequest.h"

#include "runtime/crypto/FormEncoding.h"

namespace rt {

HttpRequest HttpRequest::formPost(std::string url, const std::vector<Field>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // Fields keep their order and repeated names stay repeated; an empty list gives an empty
        // body.
        if (!body.empty()) body.push_back('&');
        body += FormEncoding::encodePair(name, value);
    }
    return rawPost(std::move(url), std::move(body), "application/x-www-form-urlencoded");
}

HttpRequest HttpRequest::rawPost(std::string url, std::string body, std::string contentType) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = std::move(url);
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

HttpRequest HttpRequest::get(std::string url, bool bypassCache) {
    HttpRequest r;
    r.method = HttpMethod::Get;
    r.url = std::move(url);
    if (bypassCache) {
        r.headers.emplace_back("Cache-Control", "no-cache, no-store, max-age=0");
        r.headers.emplace_back("Pragma", "no-cache");
    }
    return r;
}

std::string HttpRequest::traceableUrl(std::string_view url) {
    const size_t schemeEnd = url.find("://");
    size_t authorityStart = 0;
    std::string out;
    if (schemeEnd != std::string_view::npos) {
        authorityStart = schemeEnd + 3;
        // The authority ends at the first of these characters, so an '@' in the path or query is
        // not mistaken for the end of a user part.
        const size_t authorityEnd = url.find_first_of("/?#", authorityStart);
        const std::string_view authority =
            url.substr(authorityStart,
                       authorityEnd == std::string_view::npos ? std::string_view::npos : authorityEnd - authorityStart);
        const size_t at = authority.rfind('@');
        out.append(url.substr(0, authorityStart));
        out.append(at == std::string_view::npos ? authority : authority.substr(at + 1));
        authorityStart += authority.size();
    }
    const size_t pathEnd = url.find_first_of("?#", authorityStart);
    out.append(url.substr(authorityStart,
                          pathEnd == std::string_view::npos ? std::string_view::npos : pathEnd - authorityStart));
    return out;
}

}  // namespace rt
