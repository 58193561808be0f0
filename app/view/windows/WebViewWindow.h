#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/view/windows/AbstractWindow.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"

namespace rt {
class MovieClip;
class TextField;
class WebView;
struct WebViewError;
}  // namespace rt

namespace app {

class CrossButton;

// A web page inside the application while an OK login runs: a web view that loads the address
// given, with the page's title and address above it. A load error whose location is an address
// of the OK return scheme ("ok" and the OK application id, the whole scheme) hands that address
// to the system, which gives it back to the application; any other error changes nothing, and
// the window stays open either way. The address line never shows a token or code that an
// address carries. Closing it (the cross, the back key or the manager) disposes
// the web view and then calls the close callback once.
class WebViewWindow : public AbstractWindow {
public:
    using OpenUrl = std::function<bool(const std::string& url)>;

    WebViewWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close, rt::EventLoop* loop,
                  std::string url, std::function<void()> onClose, std::unique_ptr<rt::WebView> webView = nullptr,
                  OpenUrl openUrl = nullptr, std::string okAppId = {});
    ~WebViewWindow() override;
    const char* getClassName() const override { return "WebViewWindow"; }
    const std::string& getUrl() const { return mUrl; }
    void closeWindow() override;

    // A load error of the web view.
    void onErrorWebView(const rt::WebViewError& error);
    // Whether an error's location is an address to hand to the system: its scheme is exactly "ok"
    // followed by the OK application id.
    static bool isReturnAddress(const std::string& location, const std::string& okAppId);
    // An address as the window shows it: never a token, code or secret it carries.
    static std::string shownAddress(const std::string& url);
    static std::string hostOf(const std::string& url);

    rt::WebView* webView() const { return mWebView.get(); }
    const rt::TextField* titleField() const { return mPageTitle.get(); }
    const rt::TextField* addressField() const { return mPageAddress.get(); }

private:
    void onClick();
    void clearListeners();
    void showLoading(bool loading);
    void callOnClose();

    std::string mUrl;
    std::string mOkAppId;
    OpenUrl mOpenUrl;
    std::shared_ptr<rt::Image> mBackground;
    std::shared_ptr<CrossButton> mCrossButton;
    std::shared_ptr<rt::TextField> mPageTitle;
    std::shared_ptr<rt::TextField> mPageAddress;
    std::shared_ptr<rt::TextField> mPageStatus;
    std::shared_ptr<rt::MovieClip> mSpinner;
    std::unique_ptr<rt::WebView> mWebView;
    std::function<void()> mOnCloseFunction;
    std::vector<rt::Subscription> mWebViewListeners;
    bool mCleared = false;
};

}  // namespace app
