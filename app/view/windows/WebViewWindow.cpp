#include "app/view/windows/WebViewWindow.h"

#include <utility>

#include "app/Assets.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/windows/WindowParts.h"
#include "runtime/display/Quad.h"
#include "runtime/services/SandboxWire.h"
#include "runtime/services/WebView.h"

namespace app {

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
    mPageAddress = WindowParts::text("pageAddress", w - 120, 40, mUrl, false, 20, 0x2050A0);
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
            mPageAddress->setText(mWebView->location());
            mPageStatus->setText("");
        }));
        mWebViewListeners.push_back(mWebView->addEventListener(rt::WebView::LOCATION_CHANGE, [this](rt::Event& e) {
            if (const auto* to = e.dataAs<std::string>()) mPageAddress->setText(*to);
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
    mPageAddress->setText(error.location);
    if (!isReturnAddress(error.location, mOkAppId)) {
        mPageStatus->setText(error.text);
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
