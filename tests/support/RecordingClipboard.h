#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "runtime/services/Clipboard.h"

namespace testsupport {

// Records every text put on the clipboard, in order.
class RecordingClipboard final : public rt::Clipboard {
public:
    std::vector<std::string> texts;

    void setText(std::string_view text) override { texts.emplace_back(text); }
    std::string text() const override { return texts.empty() ? std::string() : texts.back(); }
};

}  // namespace testsupport
