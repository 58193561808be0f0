/*
 * Builds the archive's change event and its text form, in which the values of a secret event are
 * masked.
 */
#include "app/archive/ArchiveEvent.h"

namespace app {

ArchiveEvent::ArchiveEvent(std::string type_, std::optional<std::string> key_, rt::Value oldValue_, rt::Value newValue_,
                           bool secret_)
    : rt::Event(std::move(type_)),
      key(std::move(key_)),
      oldValue(std::move(oldValue_)),
      newValue(std::move(newValue_)),
      secret(secret_) {}

std::string ArchiveEvent::toString() const {
    auto shown = [this](const rt::Value& v) {
        // A null is not masked, so the text of a secret write still shows whether there was an old
        // value.
        return secret && !v.isNull() ? std::string("(hidden)") : v.debugString();
    };
    return "[ArchiveEvent type=\"" + type + "\" key=" + (key ? "\"" + *key + "\"" : std::string("null")) +
           " oldValue=" + shown(oldValue) + " newValue=" + shown(newValue) + "]";
}

}  // namespace app
