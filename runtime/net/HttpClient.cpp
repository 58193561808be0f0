/*
 * Runs HTTP transfers on the event loop through libcurl's multi-socket interface. libcurl names
 * the sockets and the timeout to wait for, the loop waits, and ready() or the timer hands the
 * event back. The libcurl callbacks only record status, headers, body and progress in the
 * Transfer; afterAction() then collects finished transfers and calls the user's callbacks. Those
 * may cancel requests or destroy the client, so after each one the code checks the alive token and
 * looks the transfer up again by id. A request ends by one final callback or silently by cancel().
 */
#include "runtime/net/HttpClient.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/core/RegularFile.h"
#include "runtime/core/Trace.h"
#include "runtime/net/CurlLibrary.h"

namespace rt {

namespace asio = boost::asio;

namespace {

constexpr const char* kChannel = "http";
// A bundle of a few hundred certificates fits well within this.
constexpr size_t kMaxCaFileBytes = 4u << 20;

// Decides which callback a failed transfer gets: these codes lead to onSecurityError, the others
// to onIoError.
bool isSecurityFailure(CURLcode code) {
    switch (code) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_UNSUPPORTED_PROTOCOL:  // a redirect to a scheme other than http/https
            return true;
        default: return false;
    }
}

std::string lowerCase(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values, so bytes above 127 go through unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // Line ends are stripped too, so the blank line that closes a header block trims to nothing.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

bool allowedScheme(const std::string& url) {
    const std::string head = lowerCase(std::string_view(url).substr(0, 8));
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

// A header name or value that could smuggle another header line in.
bool lineSafe(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

const char* methodName(HttpMethod m) { return m == HttpMethod::Post ? "POST" : "GET"; }

struct Origin {
    bool valid = false;
    std::string scheme;
    std::string host;
    std::string port;
    bool operator==(const Origin& o) const = default;
};

// The origin of an address, or of a redirect's target (relative to base) when target is given.
Origin originOf(const CurlLibrary& c, const char* base, const std::string& target) {
    Origin o;
    CURLU* u = c.url();
    if (u == nullptr) return o;
    bool ok = c.url_set(u, CURLUPART_URL, base, 0) == CURLUE_OK;
    // Setting a URL on a handle that already has one resolves it against the first: a target of
    // "/b" keeps the scheme, host and port of base.
    if (ok && !target.empty()) ok = c.url_set(u, CURLUPART_URL, target.c_str(), 0) == CURLUE_OK;
    auto part = [&](CURLUPart which, unsigned flags, std::string& out) {
        char* text = nullptr;
        if (c.url_get(u, which, &text, flags) != CURLUE_OK || text == nullptr) return false;
        // Lower case makes the comparison of origins ignore case. The text is libcurl's allocation
        // and goes back through its own free.
        out = lowerCase(text);
        c.free(text);
        return true;
    };
    // The default port is filled in, so an https address without a port equals the same one with
    // port 443.
    o.valid = ok && part(CURLUPART_SCHEME, 0, o.scheme) && part(CURLUPART_HOST, 0, o.host) &&
              part(CURLUPART_PORT, CURLU_DEFAULT_PORT, o.port);
    c.url_cleanup(u);
    return o;
}

}  // namespace

// libcurl and pending handlers hold its address, so it must stay where it is; HttpClient keeps it
// behind a unique_ptr.
struct HttpClient::Impl {
    // One socket that libcurl asked us to watch. Handlers hold it; `dead` once curl let go.
    struct Watch {
        Watch(asio::io_context& io, curl_socket_t s) : fd(s), sd(io, s) {}
        ~Watch() { release(); }
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
        void release() {
            // The descriptor is curl's: take it out of the reactor without closing it.
            if (sd.is_open()) sd.release();
        }
        curl_socket_t fd;
        asio::posix::stream_descriptor sd;
        int want = 0;
        // At most one wait is pending in each direction; these flags stop arm() from starting a
        // second.
        bool readArmed = false;
        bool writeArmed = false;
        bool dead = false;
    };

    // libcurl keeps raw pointers to this object, its body and its errorText. It therefore lives in
    // a unique_ptr, and its address does not change when it moves into the map.
    struct Transfer {
        HttpRequestId id = 0;
        Impl* impl = nullptr;
        CURL* easy = nullptr;
        curl_slist* headerList = nullptr;
        bool inMulti = false;
        std::string body;  // the posted bytes; curl reads them in place
        Callbacks cb;
        const char* method = "GET";
        std::string traceUrl;
        double timeLimitMs = 0;
        HttpResponse response;
        std::vector<std::pair<std::string, std::string>> block;  // header lines of the answer being read
        bool blockHasLocation = false;
        // Due means recorded but not yet told; sent means the status callback has had its turn,
        // which happens once per request.
        bool statusDue = false;
        bool statusSent = false;
        bool progressDue = false;
        HttpProgress progress;
        bool done = false;
        CURLcode result = CURLE_OK;
        bool tooLarge = false;
        uint64_t maxBody = 0;
        bool posted = false;          // a POST: 307 and 308 send its body again
        bool follows = true;          // redirects are followed (else the redirect is the answer)
        std::string redirectRefusal;  // set when a redirect was refused while headers arrived
        bool timedOut = false;
        bool refused = false;  // refused before any transfer began
        bool refusedForSecurity = false;
        std::string refusal;
        TimerId limitTimer = 0;
        char errorText[CURL_ERROR_SIZE] = {};

        ~Transfer() {
            // Only a transfer that reached libcurl holds any of its handles.
            if (easy != nullptr) {
                // An easy handle must leave the multi handle before it is cleaned up. The header
                // list goes last because libcurl uses it without copying.
                if (inMulti) impl->curl->multi_remove_handle(impl->multi, easy);
                impl->curl->easy_cleanup(easy);
            }
            if (headerList != nullptr) impl->curl->slist_free_all(headerList);
        }
    };

    Impl(EventLoop& l, HttpClientConfig c) : loop(l), config(std::move(c)), timer(l.io()) {
        if (!config.extraCaFile.empty()) loadExtraCa();
        // Loopback never goes through a proxy; the user's own exceptions still hold.
        noProxy = "localhost,127.0.0.1,::1";
        // The first variable that is set and not empty wins, the lower-case one before the other;
        // the two are not merged.
        for (const char* var : {"no_proxy", "NO_PROXY"}) {
            const char* value = std::getenv(var);
            if (value != nullptr && *value != '\0') {
                noProxy += std::string(",") + value;
                break;
            }
        }
    }

    ~Impl() {
        // Goes first: handlers still queued in the loop then find the token expired and leave this
        // object alone.
        alive.reset();
        for (auto& [id, t] : transfers) {
            if (t->limitTimer != 0) loop.cancel(t->limitTimer);
        }
        transfers.clear();                                 // each leaves the multi handle
        // Closing cached connections calls onCurlClose and through it forget(), so watches must
        // still exist here.
        if (multi != nullptr) curl->multi_cleanup(multi);  // closes cached connections through onCurlClose
        for (auto& [fd, w] : watches) {
            // A queued handler may still hold the watch, so it is marked as well as dropped from
            // the map.
            w->dead = true;
            w->release();
        }
        watches.clear();
        timer.cancel();
        // A certificate store takes a reference of its own when a certificate is added, so this
        // gives up only the client's.
        for (X509* cert : extraCerts) X509_free(cert);
    }

    void loadExtraCa() {
        // Read here rather than by the TLS library: a FIFO or a device must not hang the start.
        const FileReadResult file = readRegularFile(config.extraCaFile, kMaxCaFileBytes);
        // A failure to read costs only the extra certificates; the client goes on with those the
        // TLS library trusts by default.
        if (!file.ok()) {
            traceWarning(kChannel, "cannot read the extra CA file " + config.extraCaFile + ": " +
                                       (file.status == FileReadResult::Status::Missing ? "no such file" : file.error));
            return;
        }
        // The BIO reads the bytes in place, so file must outlive it. The size limit keeps the cast
        // to int in range.
        BIO* bio = BIO_new_mem_buf(file.bytes.data(), static_cast<int>(file.bytes.size()));
        if (bio == nullptr) {
            traceWarning(kChannel, "cannot read the extra CA file " + config.extraCaFile);
            ERR_clear_error();
            return;
        }
        while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) extraCerts.push_back(cert);
        ERR_clear_error();  // the end of the file reads as an error
        BIO_free(bio);
        // Reading stops at the first block that does not parse, so certificates before a damaged
        // one are kept.
        if (extraCerts.empty()) traceWarning(kChannel, "the extra CA file holds no certificate: " + config.extraCaFile);
    }

    // --- curl callbacks: they never call the caller's code -----------------------------------

    static int onCurlSocket(CURL*, curl_socket_t s, int what, void* userp, void*) {
        auto* self = static_cast<Impl*>(userp);
        // An exception must not travel through libcurl's C frames.
        try {
            if (what == CURL_POLL_REMOVE) {
                self->forget(s);
            } else {
                self->watch(s, what);
            }
        } catch (const std::exception& e) {
            traceError(kChannel, std::string("cannot watch a connection: ") + e.what());
        }
        return 0;
    }

    static int onCurlTimer(CURLM*, long ms, void* userp) {
        static_cast<Impl*>(userp)->setTimer(ms);
        return 0;
    }

    static int onCurlClose(void* clientp, curl_socket_t s) {
        // The watch goes before the descriptor is closed. The system may give the same number to
        // the next connection, which must not meet an old watch.
        static_cast<Impl*>(clientp)->forget(s);
        return ::close(s);
    }

    static CURLcode onSslCtx(CURL*, void* sslctx, void* parm) {
        auto* self = static_cast<Impl*>(parm);
        X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslctx));
        if (store == nullptr) return CURLE_OK;
        for (X509* cert : self->extraCerts) X509_STORE_add_cert(store, cert);  // a repeat is harmless
        // Adding a certificate that is already there can leave an entry in OpenSSL's error queue,
        // which a later TLS call could take for its own failure.
        ERR_clear_error();
        return CURLE_OK;
    }

    // libcurl passes one complete header line per call. Lines gather in block until a blank line
    // ends it, and then the status code decides whether this answer is interim, a redirect to
    // follow or the one to report.
    static size_t onHeader(char* data, size_t size, size_t count, void* userp) {
        auto* t = static_cast<Transfer*>(userp);
        const size_t len = size * count;
        const std::string_view line(data, len);
        if (line.rfind("HTTP/", 0) == 0) {  // a new answer begins (after a redirect or 1xx)
            t->block.clear();
            t->blockHasLocation = false;
        } else if (trimmed(line).empty()) {
            long code = 0;
            t->impl->curl->easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
            const bool interim = code >= 100 && code < 200;
            // A 302 with a Location is only passed through when redirects are followed; with
            // following off, or without a Location, it is the answer itself.
            const bool followed = t->follows && code >= 300 && code < 400 && t->blockHasLocation;
            if (followed) {
                t->redirectRefusal = redirectFault(*t, code);
                // A return value other than the line's length makes libcurl abort; finish() then
                // finds redirectRefusal and reports that instead of libcurl's error.
                if (!t->redirectRefusal.empty()) return 0;  // ends the transfer before it is followed
            }
            if (!interim && !followed && !t->statusSent) {
                t->response.status = static_cast<int>(code);
                t->response.headers = t->block;
                t->statusDue = true;
            }
        } else {
            // Split at the first colon, so a value may hold more of them. A line without one is
            // dropped, and names are stored in lower case.
            const size_t colon = line.find(':');
            if (colon != std::string_view::npos) {
                std::string name = lowerCase(trimmed(line.substr(0, colon)));
                if (name == "location") t->blockHasLocation = true;
                t->block.emplace_back(std::move(name), std::string(trimmed(line.substr(colon + 1))));
            }
        }
        return len;
    }

    // Why the redirect that the answer being read names must not be followed; empty when it may.
    static std::string redirectFault(Transfer& t, long code) {
        std::string location;
        for (const auto& [name, value] : t.block) {
            // With several Location lines the last one counts.
            if (name == "location") location = value;
        }
        char* current = nullptr;
        // libcurl has not moved on yet, so this is still the address that sent the redirect. The
        // string belongs to libcurl and is not freed here.
        t.impl->curl->easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &current);
        if (current == nullptr) return "a redirect from an unknown address";
        const Origin from = originOf(*t.impl->curl, current, {});
        const Origin to = originOf(*t.impl->curl, current, location);
        if (!to.valid) return "a redirect to an unreadable address";
        if (from.scheme == "https" && to.scheme != "https") return "a redirect from https to " + to.scheme;
        // 307 and 308 repeat the request with its method and body. That is allowed within one
        // origin, so even the same host on another port is turned down.
        const bool resendsBody = t.posted && (code == 307 || code == 308);
        if (resendsBody && !(from == to)) return "a redirect would send the request again to another origin";
        return {};
    }

    static size_t onBody(char* data, size_t size, size_t count, void* userp) {
        auto* t = static_cast<Transfer*>(userp);
        const size_t len = size * count;
        // Tested before appending, so the stored body does not grow past the limit: with a limit
        // of 100 and 90 stored, a piece of 20 ends the transfer.
        if (t->response.body.size() + len > t->maxBody) {
            t->tooLarge = true;
            return len == 0 ? 1 : 0;  // any other count than len aborts the transfer
        }
        // Body bytes arrived before any header block gave a status, so it is taken from libcurl
        // here; the status callback must precede progress.
        if (!t->statusSent && !t->statusDue) {
            long code = 0;
            t->impl->curl->easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
            t->response.status = static_cast<int>(code);
            t->response.headers = t->block;
            t->statusDue = true;
        }
        t->response.body.append(data, len);
        curl_off_t announced = -1;
        t->impl->curl->easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        t->progress.loaded = t->response.body.size();
        // libcurl gives -1 for an unknown length; callers see 0.
        t->progress.total = announced > 0 ? static_cast<uint64_t>(announced) : 0;
        // Several pieces read in one go lead to one progress callback with the latest count.
        t->progressDue = true;
        return len;
    }

    // --- the loop side --------------------------------------------------------------------------

    void watch(curl_socket_t s, int what) {
        // An existing watch is kept when libcurl only changes the directions it wants.
        std::shared_ptr<Watch>& w = watches[s];
        if (!w) w = std::make_shared<Watch>(loop.io(), s);
        w->want = what;
        arm(w);
    }

    // May run twice for one socket, once when libcurl stops polling and once when it closes; the
    // second call finds nothing.
    void forget(curl_socket_t s) {
        auto it = watches.find(s);
        if (it == watches.end()) return;
        it->second->dead = true;
        it->second->release();
        watches.erase(it);
    }

    // Starts a one-shot wait for each wanted direction that has none. The handler owns the watch
    // but holds the client only weakly, so it can run after the client is gone.
    void arm(const std::shared_ptr<Watch>& w) {
        if ((w->want & CURL_POLL_IN) != 0 && !w->readArmed) {
            w->readArmed = true;
            w->sd.async_wait(asio::posix::stream_descriptor::wait_read,
                             [this, token = std::weak_ptr<int>(alive), w](const boost::system::error_code& ec) {
                                 // Touches only the watch, which the handler keeps alive, so it
                                 // may come before the token check.
                                 w->readArmed = false;
                                 if (token.expired() || w->dead || ec == asio::error::operation_aborted) return;
                                 // A failed wait still goes to libcurl, marked as an error, so the
                                 // transfer ends with libcurl's own diagnosis.
                                 ready(w, CURL_CSELECT_IN | (ec ? CURL_CSELECT_ERR : 0));
                             });
        }
        if ((w->want & CURL_POLL_OUT) != 0 && !w->writeArmed) {
            w->writeArmed = true;
            w->sd.async_wait(asio::posix::stream_descriptor::wait_write,
                             [this, token = std::weak_ptr<int>(alive), w](const boost::system::error_code& ec) {
                                 w->writeArmed = false;
                                 if (token.expired() || w->dead || ec == asio::error::operation_aborted) return;
                                 ready(w, CURL_CSELECT_OUT | (ec ? CURL_CSELECT_ERR : 0));
                             });
        }
    }

    void ready(const std::shared_ptr<Watch>& w, int select) {
        const int wanted = (select & CURL_CSELECT_IN) != 0 ? CURL_POLL_IN : CURL_POLL_OUT;
        if ((w->want & wanted) == 0) return;  // curl no longer waits for this direction
        int running = 0;
        // This can call onCurlSocket and onCurlTimer before it returns, changing want, removing
        // the watch or setting the timer anew.
        curl->multi_socket_action(multi, w->fd, select, &running);
        std::weak_ptr<int> token = alive;
        afterAction();
        // A user callback in afterAction() may have destroyed the client; only the token and the
        // watch can be looked at until this check has passed.
        if (token.expired() || w->dead) return;
        // The wait that led here is used up, so the direction must be armed again.
        arm(w);
    }

    void setTimer(long ms) {
        timer.cancel();
        // A negative value is libcurl's request to drop the timer. Zero still goes through the
        // loop, because libcurl must not be called back from inside its timer callback.
        if (ms < 0) return;
        timer.expires_after(std::chrono::milliseconds(ms));
        timer.async_wait([this, token = std::weak_ptr<int>(alive)](const boost::system::error_code& ec) {
            if (token.expired() || ec) return;
            int running = 0;
            curl->multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
            afterAction();
        });
    }

    Transfer* find(HttpRequestId id) {
        auto it = transfers.find(id);
        return it == transfers.end() ? nullptr : it->second.get();
    }

    // Collects finished transfers, then hands out what is due. Runs outside every curl call, so
    // callbacks may freely start and cancel requests.
    void afterAction() {
        if (multi == nullptr) return;
        int left = 0;
        // Only marks the transfers. Finishing one here would remove its easy handle while the
        // queue is still being read.
        while (CURLMsg* m = curl->multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            char* priv = nullptr;
            curl->easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &priv);
            if (priv == nullptr) continue;
            auto* t = static_cast<Transfer*>(static_cast<void*>(priv));
            t->done = true;
            t->result = m->data.result;
        }
        deliverDue();
    }

    void deliverDue() {
        // Ids are gathered first because a callback may add or erase transfers, which would upset
        // iteration over the map. They come in the order the requests were started.
        std::vector<HttpRequestId> due;
        for (const auto& [id, t] : transfers) {
            if (t->statusDue || t->progressDue || t->done) due.push_back(id);
        }
        for (HttpRequestId id : due) {
            if (!deliverEvents(id)) return;
            Transfer* t = find(id);
            if (t != nullptr && t->done && !finish(id)) return;
        }
    }

    // Status and progress of one request. False when a callback destroyed the client.
    bool deliverEvents(HttpRequestId id) {
        std::weak_ptr<int> token = alive;
        Transfer* t = find(id);
        if (t == nullptr) return true;
        if (t->statusDue) {
            // Flipped before the call, so the same status is not handed out again if the callback
            // leads back here.
            t->statusDue = false;
            t->statusSent = true;
            auto fn = t->cb.onStatus;  // a copy: the callback may cancel its own request
            const int status = t->response.status;
            if (fn) fn(status);
            if (token.expired()) return false;
            // The callback may have cancelled this request, which leaves the old pointer dangling.
            t = find(id);
            if (t == nullptr) return true;
        }
        if (t->progressDue) {
            t->progressDue = false;
            auto fn = t->cb.onProgress;
            const HttpProgress p = t->progress;
            if (fn) fn(p);
            if (token.expired()) return false;
        }
        return true;
    }

    // Ends a request with its final callback. False when that callback destroyed the client.
    bool finish(HttpRequestId id) {
        std::weak_ptr<int> token = alive;
        Transfer* t = find(id);
        if (t == nullptr) return true;

        enum class Outcome { Complete, Io, Security } outcome = Outcome::Complete;
        std::string message;
        // The client's own reasons come before libcurl's result: an oversized body or a refused
        // redirect also shows up there, but only as a general write error, and a timeout leaves it
        // at CURLE_OK.
        if (t->refused) {
            outcome = t->refusedForSecurity ? Outcome::Security : Outcome::Io;
            message = t->refusal;
        } else if (t->timedOut) {
            outcome = Outcome::Io;
            message = "no complete answer within " + std::to_string(static_cast<long long>(t->timeLimitMs)) + " ms";
        } else if (t->tooLarge) {
            outcome = Outcome::Io;
            message = "answer larger than " + std::to_string(t->maxBody) + " bytes";
        } else if (!t->redirectRefusal.empty()) {
            outcome = Outcome::Security;
            message = t->redirectRefusal;
        } else if (t->result != CURLE_OK) {
            outcome = isSecurityFailure(t->result) ? Outcome::Security : Outcome::Io;
            message = curl->easy_strerror(t->result);
            if (t->errorText[0] != '\0') message += std::string(": ") + t->errorText;
        }

        if (outcome == Outcome::Complete) {
            // An answer without a body and a status not yet told take this path; the callback may
            // cancel the request, hence the new lookup.
            if (!t->statusSent) {  // an answer without a body still reports its status first
                long code = 0;
                curl->easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
                t->response.status = static_cast<int>(code);
                t->response.headers = t->block;
                t->statusDue = true;
                if (!deliverEvents(id)) return false;
                t = find(id);
                if (t == nullptr) return true;
            }
            char* effective = nullptr;
            curl->easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &effective);
            // Copied now, since the string belongs to the easy handle that is released below.
            if (effective != nullptr) t->response.url = effective;
        }

        // Taken out of the map before the final callback, so isActive() is already false there and
        // cancel() finds nothing.
        auto node = transfers.extract(id);
        std::unique_ptr<Transfer> owned = std::move(node.mapped());
        if (owned->limitTimer != 0) loop.cancel(owned->limitTimer);
        // Callbacks and response are moved out because the transfer is gone before they are used.
        Callbacks cb = std::move(owned->cb);
        HttpResponse response = std::move(owned->response);
        const std::string line = std::string(owned->method) + " " + owned->traceUrl;
        owned.reset();  // leaves the multi handle before the caller hears of it

        switch (outcome) {
            case Outcome::Complete:
                trace(TraceLevel::Debug, kChannel, line + " -> " + std::to_string(response.status));
                if (cb.onComplete) cb.onComplete(response);
                break;
            case Outcome::Io:
                traceWarning(kChannel, line + " failed: " + message);
                if (cb.onIoError) cb.onIoError(message);
                break;
            case Outcome::Security:
                traceWarning(kChannel, line + " refused: " + message);
                if (cb.onSecurityError) cb.onSecurityError(message);
                break;
        }
        return !token.expired();
    }

    // Lets start() return the id before any callback runs. As the transfer is marked done,
    // deliverDue() may finish it earlier; the posted call then finds no such id and does nothing.
    void refuseLater(Transfer& t, bool security, std::string why) {
        t.refused = true;
        t.refusedForSecurity = security;
        t.refusal = std::move(why);
        t.done = true;
        loop.post([this, token = std::weak_ptr<int>(alive), id = t.id] {
            if (token.expired()) return;
            finish(id);
        });
    }

    void expire(HttpRequestId id) {
        Transfer* t = find(id);
        if (t == nullptr) return;
        // This timer has fired, so finish() must not cancel it.
        t->limitTimer = 0;
        t->timedOut = true;
        t->done = true;
        if (!deliverEvents(id)) return;  // what arrived before the limit is still told, in order
        finish(id);
    }

    // libcurl and the multi handle, made at the first request that gets this far; false (and
    // engineError) when they cannot be, for this and every later request.
    bool startEngine() {
        if (multi != nullptr) return true;
        // A failure is remembered, so later requests are refused with the same text without
        // another attempt.
        if (!engineError.empty()) return false;
        curl = CurlLibrary::load(config.curlLibrary.empty() ? CurlLibrary::SONAME : config.curlLibrary, &engineError);
        if (curl != nullptr) multi = curl->multi_init();
        if (multi == nullptr) {
            if (engineError.empty()) engineError = "libcurl cannot make its transfer engine";
            traceError(kChannel, engineError);
            return false;
        }
        curl->multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &Impl::onCurlSocket);
        curl->multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
        curl->multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &Impl::onCurlTimer);
        curl->multi_setopt(multi, CURLMOPT_TIMERDATA, this);
        return true;
    }

    HttpRequestId start(HttpRequest request, Callbacks callbacks) {
        // Ids start at 1, which leaves 0 free to mean no request in HttpRequestHandle.
        const HttpRequestId id = nextId++;
        auto t = std::make_unique<Transfer>();
        t->id = id;
        t->impl = this;
        t->cb = std::move(callbacks);
        t->method = methodName(request.method);
        t->traceUrl = HttpRequest::traceableUrl(request.url);
        t->timeLimitMs = request.timeLimitMs;
        t->maxBody = request.download ? config.maxDownloadBytes : config.maxBodyBytes;
        t->posted = request.method == HttpMethod::Post;
        t->follows = request.followRedirects;
        // The reference outlives the move into the map, since only the owning pointer moves.
        Transfer& tr = *t;
        transfers.emplace(id, std::move(t));

        // The request's own content is checked before startEngine(), so a malformed request does
        // not cause libcurl to be loaded.
        if (!allowedScheme(request.url) || !lineSafe(request.url)) {
            refuseLater(tr, true, "only http and https addresses may be requested");
            return id;
        }
        bool headersSafe = lineSafe(request.contentType);
        for (const auto& [name, value] : request.headers) {
            // A colon inside a name would shift where the name ends once name and value are joined
            // by ": ".
            if (name.empty() || name.find(':') != std::string::npos || !lineSafe(name) || !lineSafe(value)) {
                headersSafe = false;
            }
        }
        if (!headersSafe) {
            refuseLater(tr, false, "a request header holds a line break or is malformed");
            return id;
        }
        if (!startEngine()) {
            refuseLater(tr, false, "cannot start a transfer: " + engineError);
            return id;
        }
        if ((tr.easy = curl->easy_init()) == nullptr) {
            refuseLater(tr, false, "cannot start a transfer");
            return id;
        }

        CURL* e = tr.easy;
        curl->easy_setopt(e, CURLOPT_URL, request.url.c_str());
        // afterAction() gets from a finished easy handle back to its Transfer through this
        // pointer.
        curl->easy_setopt(e, CURLOPT_PRIVATE, static_cast<void*>(&tr));
        // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
        curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Checked again for each redirect as its answer arrives (redirectFault).
        curl->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR,
                          lowerCase(std::string_view(request.url).substr(0, 6)) == "https:" ? "https" : "http,https");
        curl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
        curl->easy_setopt(e, CURLOPT_MAXREDIRS, config.maxRedirects);
        curl->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 demands that the certificate also names the host asked for, not just that its chain is
        // valid.
        curl->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!extraCerts.empty()) {
            curl->easy_setopt(e, CURLOPT_SSL_CTX_DATA, static_cast<void*>(this));
            if (curl->easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &Impl::onSslCtx) != CURLE_OK) {
                traceWarning(kChannel, "this TLS library cannot take the extra CA");
            }
#if LIBCURL_VERSION_NUM >= 0x075700
            // The CA store is read for every connection, so the extra CA lands in each one.
            curl->easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
#endif
        }
        curl->easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());
        // Otherwise a proxy's reply to CONNECT would reach onHeader and its 200 would be taken for
        // the answer's status.
        curl->easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        curl->easy_setopt(e, CURLOPT_USERAGENT, config.userAgent.c_str());
        curl->easy_setopt(e, CURLOPT_ERRORBUFFER, tr.errorText);
        curl->easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
        curl->easy_setopt(e, CURLOPT_HEADERDATA, static_cast<void*>(&tr));
        curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody);
        curl->easy_setopt(e, CURLOPT_WRITEDATA, static_cast<void*>(&tr));
        curl->easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, &Impl::onCurlClose);
        curl->easy_setopt(e, CURLOPT_CLOSESOCKETDATA, static_cast<void*>(this));

        for (const auto& [name, value] : request.headers) {
            // slist_append copies the text, so the temporary string may go.
            tr.headerList = curl->slist_append(tr.headerList, (name + ": " + value).c_str());
        }
        if (request.method == HttpMethod::Post) {
            // Moved into the transfer first, because libcurl reads POSTFIELDS from this memory for
            // as long as it sends.
            tr.body = std::move(request.body);
            curl->easy_setopt(e, CURLOPT_POST, 1L);
            curl->easy_setopt(e, CURLOPT_POSTFIELDS, tr.body.data());
            // The explicit size lets the body hold zero bytes; without it libcurl would measure it
            // as a C string.
            curl->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(tr.body.size()));
            if (!request.contentType.empty()) {
                tr.headerList = curl->slist_append(tr.headerList, ("Content-Type: " + request.contentType).c_str());
            }
            tr.headerList = curl->slist_append(tr.headerList, "Expect:");  // no wait for "100 Continue"
        } else {
            curl->easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        if (tr.headerList != nullptr) curl->easy_setopt(e, CURLOPT_HTTPHEADER, tr.headerList);

        // Adding the handle only makes libcurl ask for a timer; the transfer itself proceeds from
        // the loop, after start() has returned.
        if (curl->multi_add_handle(multi, e) != CURLM_OK) {
            refuseLater(tr, false, "cannot start a transfer");
            return id;
        }
        // Set only after success, since the destructor relies on it to decide whether to take the
        // handle out of the multi handle.
        tr.inMulti = true;
        // One limit covers the whole request, redirects included; zero or less means none.
        if (request.timeLimitMs > 0) {
            tr.limitTimer = loop.callLater(request.timeLimitMs, [this, token = std::weak_ptr<int>(alive), id] {
                if (!token.expired()) expire(id);
            });
        }
        trace(TraceLevel::Debug, kChannel, std::string(tr.method) + " " + tr.traceUrl);
        return id;
    }

    // Erasing runs ~Transfer, which stops the transfer at once, and no callback follows. False
    // means the id is unknown or already finished.
    bool cancel(HttpRequestId id) {
        auto it = transfers.find(id);
        if (it == transfers.end()) return false;
        if (it->second->limitTimer != 0) loop.cancel(it->second->limitTimer);
        transfers.erase(it);
        return true;
    }

    EventLoop& loop;
    HttpClientConfig config;
    const CurlLibrary* curl = nullptr;
    std::string engineError;
    CURLM* multi = nullptr;
    asio::steady_timer timer;  // curl's own timeouts, in real time
    std::unordered_map<curl_socket_t, std::shared_ptr<Watch>> watches;
    std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers;
    std::vector<X509*> extraCerts;
    std::string noProxy;
    HttpRequestId nextId = 1;
    // Handlers and callback-running methods hold this weakly and learn from it whether the client
    // still exists.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

HttpClient::HttpClient(EventLoop& loop, HttpClientConfig config)
    : impl_(std::make_unique<Impl>(loop, std::move(config))) {}

// Defined here because destroying impl_ needs the complete Impl.
HttpClient::~HttpClient() = default;

HttpRequestId HttpClient::start(HttpRequest request, Callbacks callbacks) {
    return impl_->start(std::move(request), std::move(callbacks));
}

bool HttpClient::cancel(HttpRequestId id) { return impl_->cancel(id); }

bool HttpClient::isActive(HttpRequestId id) const { return impl_->transfers.count(id) != 0; }

// Includes refused requests whose final callback has not run yet.
size_t HttpClient::activeCount() const { return impl_->transfers.size(); }

size_t HttpClient::extraCaCount() const { return impl_->extraCerts.size(); }

HttpRequestHandle HttpRequestHandle::start(HttpClient& client, HttpRequest request, HttpClient::Callbacks callbacks) {
    return HttpRequestHandle(client, client.start(std::move(request), std::move(callbacks)));
}

// The source is left with id 0, so its destructor cancels nothing.
HttpRequestHandle::HttpRequestHandle(HttpRequestHandle&& other) noexcept
    : client_(std::exchange(other.client_, {})), id_(std::exchange(other.id_, 0)) {}

HttpRequestHandle& HttpRequestHandle::operator=(HttpRequestHandle&& other) noexcept {
    if (this != &other) {
        // The request held so far is cancelled before the other is taken over. The self-check
        // above keeps a self-move from cancelling its own request.
        reset();
        client_ = std::exchange(other.client_, {});
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

HttpRequestHandle::~HttpRequestHandle() { reset(); }

void HttpRequestHandle::reset() {
    // Cancelling a finished request does nothing, so the handle may outlast it, and a second
    // reset() has no effect.
    if (HttpClient* client = client_.get(); client != nullptr && id_ != 0) client->cancel(id_);
    client_.reset();
    id_ = 0;
}

bool HttpRequestHandle::active() const {
    const HttpClient* client = client_.get();
    return client != nullptr && id_ != 0 && client->isActive(id_);
}

}  // namespace rt
