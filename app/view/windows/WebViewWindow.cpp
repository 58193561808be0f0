#include "app/view/windows/WebViewWindow.h"

#include <array>
#include <cctype>
#include <string_view>
#include <utility>

#include "app/Assets.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/windows/WindowParts.h"
#include "runtime/display/Quad.h"
#include "runtime/services/SandboxWire.h"
#include "runtime/services/WebView.h"

namespace app {

namespace {

// Query parameters whose values are secrets, compared without case.
constexpr std::array<std::string_view, 13> kSecretNames{
    "access_token", "refresh_token", "id_token", "token", "code",     "session_key",           "session_secret_key",
    "secret_key",   "client_secret", "sig",      "state", "password", "application_secret_key"};

bool isSecretName(std::string_view name) {
    std::string low;
    for (const char c : name) low.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // Percent-encoded names are compared as written: an encoded secret name is still left out.
    if (low.find('%') != std::string::npos) return true;
    for (std::string_view secret : kSecretNames)
        if (low == secret) return true;
    return false;
}

}  // namespace

std::string WebViewWindow::shownAddress(const std::string& url) {
    std::string_view rest(url);
    rest = rest.substr(0, rest.find('#'));
    std::string out;
    const size_t query = rest.find('?');
    std::string_view head = rest.substr(0, query);
    // A user and password before the host stay out.
    const size_t authority = head.find("://");
    if (authority != std::string_view::npos) {
        const size_t hostStart = authority + 3;
        const size_t hostEnd = head.find('/', hostStart);
        const std::string_view host =
            head.substr(hostStart, hostEnd == std::string_view::npos ? hostEnd : hostEnd - hostStart);
        const size_t at = host.rfind('@');
        out.append(head.substr(0, hostStart));
        out.append(at == std::string_view::npos ? host : host.substr(at + 1));
        if (hostEnd != std::string_view::npos) out.append(head.substr(hostEnd));
    } else {
        out.append(head);
    }
    if (query == std::string_view::npos) return out;
    std::string kept;
    std::string_view pairs = rest.substr(query + 1);
    while (!pairs.empty()) {
        const size_t amp = pairs.find('&');
        const std::string_view pair = pairs.substr(0, amp);
        pairs = amp == std::string_view::npos ? std::string_view() : pairs.substr(amp + 1);
        const std::string_view name = pair.substr(0, pair.find('='));
        // A value without a name may be anything: it stays out too.
        if (name.empty() || isSecretName(name)) continue;
        kept += (kept.empty() ? "" : "&") + std::string(pair);
    }
    if (!kept.empty()) out += "?" + kept;
    return out;
}

WebViewWindow::WebViewWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close,
                             rt::EventLoop* loop, std::string url, std::function<void()> onClose,
                             std::unique_ptr<rt::WebView> webView, OpenUrl openUrl, std::string okAppId)
    : AbstractWindow(std::move(layer), std::move(close), loop),
      mUrl(std::move(url)),
      mOkAppId(std::move(okAppId)),
      mOpenUrl(std::move(openUrl)),
      mWebView(std::move(webView)),
      mOnCloseFunction(std::move(onClose)) {
    Assets& assets = Assets::getInstance();
    mBackground = WindowParts::image(assets.getWindowBigBg(), "background");
    const double w = mBackground->width(), h = mBackground->height();
    mCrossButton = std::make_shared<CrossButton>();
    mCrossButton->setName("cross");
    mCrossButton->setPosition(w - mCrossButton->width() + 5, -5);
    // The page area: the web view's title and address on a light page.
    auto pageArea = std::make_shared<rt::Quad>(w - 80, h - 110, 0xF4F1EA);
    pageArea->setName("page");
    pageArea->setPosition(40, 70);
    mPageTitle = WindowParts::text("pageTitle", w - 120, 50, "", true, 30, 0x2A2A2A);
    mPageTitle->setPosition(60, 90);
    mPageAddress = WindowParts::text("pageAddress", w - 120, 40, shownAddress(mUrl), false, 20, 0x2050A0);
    mPageAddress->setPosition(60, 145);
    mPageStatus = WindowParts::text("pageStatus", w - 120, 40, "", false, 20, 0x6A6A6A);
    mPageStatus->setPosition(60, 195);

    listenTaps([this](rt::DisplayObject* target) {
        if (target == mCrossButton.get()) onClick();
    });
    onRemoved(*mBackground, [this] { clearListeners(); });
    if (mWebView) {
        mWebViewListeners.push_back(mWebView->addEventListener(rt::WebView::ERROR, [this](rt::Event& e) {
            if (const auto* error = e.dataAs<rt::WebViewError>()) onErrorWebView(*error);
        }));
        mWebViewListeners.push_back(mWebView->addEventListener(rt::WebView::COMPLETE, [this](rt::Event&) {
            mPageTitle->setText(mWebView->title());
            mPageAddress->setText(shownAddress(mWebView->location()));
            mPageStatus->setText("");
        }));
        mWebViewListeners.push_back(mWebView->addEventListener(rt::WebView::LOCATION_CHANGE, [this](rt::Event& e) {
            if (const auto* to = e.dataAs<std::string>()) mPageAddress->setText(shownAddress(*to));
        }));
        mWebView->loadURL(mUrl);
    }
    createWindows({mBackground, pageArea, mPageTitle, mPageAddress, mPageStatus, mCrossButton}, rt::Rect{0, 0, w, h});
}

WebViewWindow::~WebViewWindow() { clearListeners(); }

bool WebViewWindow::isReturnAddress(const std::string& location, const std::string& okAppId) {
    return !okAppId.empty() && rt::SandboxWire::schemeOf(location) == "ok" + okAppId;
}

void WebViewWindow::onErrorWebView(const rt::WebViewError& error) {
    // The address comes from the error's location, never from its text, and only our own
    // return scheme is handed on.
    const std::string shown = shownAddress(error.location);
    mPageAddress->setText(shown);
    if (!isReturnAddress(error.location, mOkAppId)) {
        // The reason may quote the address; it is shown as the address line shows it.
        std::string reason = error.text;
        if (!error.location.empty())
            for (size_t at = reason.find(error.location); at != std::string::npos;
                 at = reason.find(error.location, at + shown.size()))
                reason.replace(at, error.location.size(), shown);
        mPageStatus->setText(reason);
        return;
    }
    if (mOpenUrl) mOpenUrl(error.location);
}

void WebViewWindow::clearListeners() {
    if (mCleared) return;
    mCleared = true;
    stopListening();
    if (mWebView) {
        for (rt::ListenerId id : mWebViewListeners) mWebView->removeEventListener(id);
        mWebViewListeners.clear();
        mWebView->stop();
        mWebView->dispose();
        mWebView.reset();
    }
}

void WebViewWindow::callOnClose() {
    std::function<void()> onClose = std::exchange(mOnCloseFunction, nullptr);
    if (onClose) onClose();
}

void WebViewWindow::onClick() {
    Assets::getInstance().playClickSound();
    clearListeners();
    callOnClose();
    AbstractWindow::closeWindow();
}

void WebViewWindow::closeWindow() {
    clearListeners();
    callOnClose();
    AbstractWindow::closeWindow();
}

}  // namespace app
