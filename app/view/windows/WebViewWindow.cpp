/*
 * Shows a web view's progress in a window and takes care that it is shut down once. The
 * constructor builds the frame, subscribes to the web view's events and starts the load; the
 * events then update the title, address, status and spinner. An error goes to onErrorWebView,
 * which either shows its reason or passes the address to the open function. The cross,
 * closeWindow, removal of the background and the destructor all go through clearListeners, and the
 * first call does the work.
 */
#include "app/view/windows/WebViewWindow.h"

#include <utility>

#include "app/Assets.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/windows/WindowParts.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Quad.h"
#include "runtime/services/SandboxWire.h"
#include "runtime/services/WebView.h"

namespace app {

std::string WebViewWindow::shownAddress(const std::string& url) { return rt::SandboxWire::shownAddress(url); }

std::string WebViewWindow::hostOf(const std::string& url) { return rt::SandboxWire::hostOf(url); }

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
    // The page's title in the window's title band (the site's host until a page has loaded),
    // its address in a bar under it, and the page below.
    mPageTitle = WindowParts::text("pageTitle", w - 160, 56, hostOf(shownAddress(mUrl)), true, 30);
    mPageTitle->setPosition(80, 19);
    auto addressBar = std::make_shared<rt::Quad>(w - 80, 40, 0xE6E2DA);
    addressBar->setName("addressBar");
    addressBar->setPosition(40, 100);
    mPageAddress = WindowParts::text("pageAddress", w - 108, 32, shownAddress(mUrl), false, 20, 0x2A4A90);
    mPageAddress->setPosition(54, 104);
    auto pageArea = std::make_shared<rt::Quad>(w - 80, h - 186, 0xFFFFFF);
    pageArea->setName("page");
    pageArea->setPosition(40, 146);
    mPageStatus = WindowParts::text("pageStatus", w - 120, 80, "", false, 22, 0x555555);
    mPageStatus->setPosition(60, 170);
    // Turns while a page loads.
    std::vector<rt::TexturePtr> frames = assets.getAnimationLoad();
    // Gives the clip one blank frame when there are no loading pictures.
    if (frames.empty()) frames.push_back(rt::Texture::empty(1, 1));
    mSpinner = std::make_shared<rt::MovieClip>(frames, 12);
    mSpinner->setName("spinner");
    mSpinner->setLoop(true);
    // Centres the spinner in the page area, which starts at 146 and is h - 186 high: with h at 700
    // and a spinner 40 high, y is 383.
    mSpinner->setPosition((w - mSpinner->width()) / 2, 146 + (h - 186 - mSpinner->height()) / 2);
    // showLoading compares with this visibility, so the spinner has to start hidden for the first
    // showLoading(true) to have an effect.
    mSpinner->setVisible(false);

    listenTaps([this](rt::DisplayObject* target) {
        if (target == mCrossButton.get()) onClick();
    });
    onRemoved(*mBackground, [this] { clearListeners(); });
    // Without a web view the window still opens, with the address shown and no spinner. The
    // listeners are added before loadURL so that an event raised during that call is not missed.
    if (mWebView) {
        mWebViewListeners.push_back(rt::listen(*mWebView, rt::WebView::ERROR, [this](rt::Event& e) {
            showLoading(false);
            if (const auto* error = e.dataAs<rt::WebViewError>()) onErrorWebView(*error);
        }));
        mWebViewListeners.push_back(rt::listen(*mWebView, rt::WebView::COMPLETE, [this](rt::Event&) {
            showLoading(false);
            const std::string& title = mWebView->title();
            mPageTitle->setText(title.empty() ? hostOf(shownAddress(mWebView->location())) : title);
            mPageAddress->setText(shownAddress(mWebView->location()));
            mPageStatus->setText("");
        }));
        mWebViewListeners.push_back(rt::listen(*mWebView, rt::WebView::LOCATION_CHANGE, [this](rt::Event& e) {
            if (const auto* to = e.dataAs<std::string>()) mPageAddress->setText(shownAddress(*to));
        }));
        showLoading(true);
        mWebView->loadURL(mUrl);
    }
    createWindows({mBackground, mPageTitle, addressBar, mPageAddress, pageArea, mPageStatus, mSpinner, mCrossButton},
                  rt::Rect{0, 0, w, h});
}

// Shuts the web view down if no close did so before; the close callback is not called from here.
WebViewWindow::~WebViewWindow() { clearListeners(); }

bool WebViewWindow::isReturnAddress(const std::string& location, const std::string& okAppId) {
    // An empty id is refused first, as otherwise the bare scheme "ok" would match. With the id
    // 123, "ok123" matches and "ok1234" does not.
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
        // An empty location must be skipped, because an empty search matches everywhere and the
        // loop would not end. The search goes on behind the inserted text, so a shown address that
        // contains the location is not replaced again.
        if (!error.location.empty())
            for (size_t at = reason.find(error.location); at != std::string::npos;
                 at = reason.find(error.location, at + shown.size()))
                reason.replace(at, error.location.size(), shown);
        mPageStatus->setText(reason);
        return;
    }
    if (mOpenUrl) mOpenUrl(error.location);
}

// Does nothing when the state is unchanged, which keeps adding to and removing from the juggler in
// pairs. Without a current GpuRuntime only the visibility changes.
void WebViewWindow::showLoading(bool loading) {
    if (!mSpinner || mSpinner->visible() == loading) return;
    mSpinner->setVisible(loading);
    if (rt::GpuRuntime* gpu = rt::GpuRuntime::current()) {
        if (loading) gpu->juggler().add(mSpinner);
        else gpu->juggler().remove(mSpinner.get());
    }
}

void WebViewWindow::clearListeners() {
    if (mCleared) return;
    // Set before the rest so that a call made again during the shutdown returns at once. The
    // listeners go before stop and dispose, so events raised by those no longer reach this window.
    // Afterwards webView() returns null.
    mCleared = true;
    stopListening();
    showLoading(false);
    if (mWebView) {
        mWebViewListeners.clear();
        mWebView->stop();
        mWebView->dispose();
        mWebView.reset();
    }
}

void WebViewWindow::callOnClose() {
    // The member is emptied before the call, so a callback that closes the window again does not
    // run a second time.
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
    // The web view is gone before the callback runs, and the base class closes the window last.
    // onClick keeps the same order after its sound.
    clearListeners();
    callOnClose();
    AbstractWindow::closeWindow();
}

}  // namespace app
