#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "app/view/zantrova/myButton.h"

namespace app {

class IZantrovaButtonChangeListener;

// The only kind of panel button the application makes. Its clip is hidden at once and never
// shown: the button keeps its label and number itself and reports every change of its texts,
// its enabled state and (for an auto toggle) its toggle state to the lobby's button column.
class QuibloButton : public myButton {
public:
    QuibloButton(uint32_t id, rt::Clip* button, IZantrovaGame* game, IZantrovaButtonChangeListener* listener);

    void _setName(const std::optional<std::string>& label, const std::optional<std::string>& number);
    void _resetName() { _setName(mInitName, mInitNum); }
    void _setFrame(const std::string& frame) override;
    void _enable(bool enabled) override;
    void _press() override;
    // Tells the listener the toggle state of an auto toggle (after a reversal).
    void reportToggle();
    void remove() override;

    uint32_t id() const { return mId; }
    const std::optional<std::string>& name() const { return mName; }
    const std::optional<std::string>& num() const { return mNum; }

    // The lobby's word for a button text, through the current language's text table.
    static std::optional<std::string> translate(const std::optional<std::string>& text, uint32_t count);
    // A number text read as a count: 0 when it is not a whole number.
    static uint32_t countOf(const std::optional<std::string>& text);

private:
    uint32_t mId;
    rt::Clip* mButtonClip;
    IZantrovaButtonChangeListener* mButtonChangeListener;
    std::optional<std::string> mName;
    std::optional<std::string> mNum;
    std::optional<std::string> mInitName;
    std::optional<std::string> mInitNum;
};

}  // namespace app
