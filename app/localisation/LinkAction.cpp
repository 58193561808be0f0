/*
 * Turns an action id into one call on the browser opener, the windows manager or the lobby view.
 * The opener is shared by all actions of the process, while the other targets are passed in with
 * each call and may be null. An address is checked before it reaches the opener.
 */
#include "app/localisation/LinkAction.h"

#include <utility>

#include "app/localisation/ILinkActionView.h"
#include "app/localisation/ILinkActionWindows.h"
#include "app/view/windows/kinds/SocialChoiceWindowType.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {

constexpr const char* kChannel = "LinkAction";

LinkAction::UrlOpener& urlOpener() {
    // Built at first use, so setUrlOpener works at any point of start-up; it holds an empty
    // function until then.
    static LinkAction::UrlOpener opener;
    return opener;
}

bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool LinkAction::isValid() const {
    return id_ == FOLLOW_LINK || id_ == SHOP || id_ == SLOT || id_ == GAME_CENTER || id_ == APP_STORE ||
           id_ == SOCIAL_CONNECT;
}

void LinkAction::setUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }

bool LinkAction::isOpenableUrl(const std::string& url) {
    size_t rest = 0;
    if (startsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (startsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (url.size() == rest) return false;
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Cuts out control characters, the blank and DEL; the unsigned cast keeps bytes from 0x80
        // up from counting as negative, so UTF-8 passes.
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

void LinkAction::moveToLink(const std::string& value, ILinkActionWindows* windowsManager,
                            ShopController* shopController, ILinkActionView* view, int32_t hostSlotId) const {
    if (id_ == FOLLOW_LINK) {
        if (value.empty()) return;
        if (!isOpenableUrl(value)) {
            rt::traceWarning(kChannel, "not an http or https address; not opened");
            return;
        }
        // Calling an empty std::function would throw, so an opener that is not set is traced
        // instead.
        if (!urlOpener()) {
            rt::traceWarning(kChannel, "no browser to open an address with");
            return;
        }
        urlOpener()(value);
    } else if (id_ == SHOP) {
        if (windowsManager != nullptr && shopController != nullptr) windowsManager->createShopWindow(*shopController);
    } else if (id_ == SLOT) {
        if (view != nullptr) view->goToSlot(hostSlotId);
    } else if (id_ == GAME_CENTER) {
        if (view != nullptr) view->showGeneralGameCenter();
    } else if (id_ == APP_STORE) {
        if (view != nullptr) view->rateApp(true, true);
    } else if (id_ == SOCIAL_CONNECT) {
        if (windowsManager != nullptr) windowsManager->createSocialChoiceWindow(SocialChoiceWindowType::DEFAULT);
    }
}

}  // namespace app
