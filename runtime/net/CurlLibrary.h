#pragma once
#include <curl/curl.h>

#include <string>

namespace rt {

// The libcurl functions the HTTP client uses, one a line.
// clang-format off
#define TOLVANE_CURL_FUNCTIONS(X) \
    X(global_init) \
    X(easy_init) \
    X(easy_cleanup) \
    X(easy_setopt) \
    X(easy_getinfo) \
    X(easy_strerror) \
    X(multi_init) \
    X(multi_cleanup) \
    X(multi_setopt) \
    X(multi_add_handle) \
    X(multi_remove_handle) \
    X(multi_socket_action) \
    X(multi_info_read) \
    X(slist_append) \
    X(slist_free_all) \
    X(url) \
    X(url_cleanup) \
    X(url_set) \
    X(url_get) \
    X(free)
// clang-format on

// libcurl, loaded and initialised when the first request starts: a client that has not asked for
// anything yet maps neither libcurl nor the score of libraries below it (TLS, Kerberos, LDAP, SSH),
// nor pays for their start-up. Each member is libcurl's function of that name without "curl_".
struct CurlLibrary {
#define TOLVANE_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    TOLVANE_CURL_FUNCTIONS(TOLVANE_CURL_MEMBER)
#undef TOLVANE_CURL_MEMBER

    static constexpr const char* SONAME = "libcurl.so.4";

    // The library of that name, loaded and globally initialised at the first call for it; nothing
    // (and why) when it, one of its functions or its initialisation is missing. The answer is kept
    // for the process: a library that failed is not tried again.
    static const CurlLibrary* load(const std::string& soname = SONAME, std::string* error = nullptr);
    // Whether this process has loaded the library of that name.
    static bool loaded(const std::string& soname = SONAME);
};

}  // namespace rt
