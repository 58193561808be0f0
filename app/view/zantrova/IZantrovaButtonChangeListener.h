#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

// Receiver of slot button changes: the lobby's button column, which draws the buttons that the
// player sees. Every operation takes the button id first.
class IZantrovaButtonChangeListener {
public:
    virtual ~IZantrovaButtonChangeListener() = default;
    // The label and number as shown (in the lobby's language), and the label as the machine gave it.
    virtual void onChangeText(uint32_t id, const std::optional<std::string>& label,
                              const std::optional<std::string>& number, const std::optional<std::string>& rawLabel) = 0;
    virtual void onChangeEnabled(uint32_t id, bool enabled) = 0;
    // The toggle state of an auto toggle after a press.
    virtual void onChangeCheckbox(uint32_t id, bool on) = 0;
};

}  // namespace app
