/*
 * Diverts trace output into a list for the object's lifetime, then reinstates the former sink, so
 * nested captures must end in reverse order.
 */
#include "tests/support/TraceCapture.h"

namespace testsupport {

TraceCapture::TraceCapture() {
    previous_ = rt::setTraceSink([this](rt::TraceLevel l, std::string_view c, std::string_view m) {
        // Copies the text, since the views own none.
        lines_.push_back(Line{l, std::string(c), std::string(m)});
    });
}

TraceCapture::~TraceCapture() { rt::setTraceSink(std::move(previous_)); }

bool TraceCapture::contains(const std::string& fragment) const {
    for (const auto& l : lines_) {
        // A fragment spanning channel and message never matches.
        if (l.message.find(fragment) != std::string::npos || l.channel.find(fragment) != std::string::npos) return true;
    }
    return false;
}

}  // namespace testsupport
