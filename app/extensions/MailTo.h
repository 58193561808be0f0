#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"

namespace app {

// The mail-composer bridge; every operation is a class operation. The context opens at the
// first isEnabledMail or mailTo, the event dispatcher at the first listener change.
class MailTo {
public:
    static constexpr const char* EXTENSION_ID = "org.quiblo.extensions.MailTo";

    // Writes each status to the trace output when on; nothing switches it on in the lobby.
    static bool logEnabled;

    // Whether the device is one that has a mail composer at all (iOS or Android).
    static bool isSupported();
    // Whether the device can send mail now; false on any failure.
    static bool isEnabledMail();
    // Opens the composer. A failure raises "MAIL_FAILED" to the listeners, if there are any.
    // recipients is one text of addresses; the image is encoded picture data.
    static void mailTo(const std::string& subject, const std::string& body, const std::string& recipients,
                       const std::vector<std::uint8_t>* image = nullptr, bool isHTMLFormat = true);

    // Raises "MAIL_FAILED" to the listeners: a composer that was started and then failed.
    static void reportFailure();

    static rt::ListenerId addEventListener(const std::string& type, rt::Listener listener);
    static bool removeEventListener(rt::ListenerId id);
    // A listener held: it goes when the subscription does (or with the dispatcher, at reset).
    static rt::Subscription listen(const std::string& type, rt::Listener listener);

    // Forgets the context and the dispatcher (at exit).
    static void reset();

private:
    static bool ensureContext();
};

}  // namespace app
