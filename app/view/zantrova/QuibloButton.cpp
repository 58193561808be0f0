/*
 * Turns what happens to a hidden panel button into reports for the lobby. Texts and the enabled
 * state are reported at every set, changed or not; the toggle state is reported for auto toggles
 * only, after a press or a reversal. Without a listener the reports are skipped.
 */
#include "app/view/zantrova/QuibloButton.h"

#include "app/localisation/LanguageManager.h"
#include "app/view/zantrova/IZantrovaButtonChangeListener.h"
#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipText.h"

namespace app {

QuibloButton::QuibloButton(uint32_t id, rt::Clip* button, IZantrovaGame* game, IZantrovaButtonChangeListener* listener)
    : myButton(button, game), mId(id), mButtonClip(button), mButtonChangeListener(listener) {
    if (button) {
        if (const rt::ClipText* label = button->childText("label")) {
            // label2 is read only beside a label; without a label all texts stay unset, and
            // _resetName then goes back to that.
            mInitName = mName = label->text();
            if (const rt::ClipText* label2 = button->childText("label2")) mInitNum = mNum = label2->text();
        }
    }
    // The first report carries the clip's own texts, untranslated.
    if (mButtonChangeListener) mButtonChangeListener->onChangeText(mId, mName, mNum, mName);
    if (button) button->setVisible(false);
}

void QuibloButton::_setName(const std::optional<std::string>& label, const std::optional<std::string>& number) {
    mName = label;
    mNum = number;
    if (mButtonChangeListener) {
        mButtonChangeListener->onChangeText(mId, translate(mName, 0), translate(mNum, countOf(mNum)), mName);
    }
}

// The clip is hidden, so a frame change only repeats the current texts to the listener.
void QuibloButton::_setFrame(const std::string&) { _setName(mName, mNum); }

void QuibloButton::_enable(bool enabled) {
    if (mButtonChangeListener) mButtonChangeListener->onChangeEnabled(mId, enabled);
    myButton::_enable(enabled);
}

void QuibloButton::_press() {
    myButton::_press();
    // Asked after the base press, so that the listener gets the state the press has led to.
    if (mButtonChangeListener && isAutoCheckBox()) mButtonChangeListener->onChangeCheckbox(mId, _triggered());
}

void QuibloButton::reportToggle() {
    if (mButtonChangeListener && isAutoCheckBox()) mButtonChangeListener->onChangeCheckbox(mId, _triggered());
}

void QuibloButton::remove() {
    myButton::remove();
    mButtonClip = nullptr;
}

std::optional<std::string> QuibloButton::translate(const std::optional<std::string>& text, uint32_t count) {
    auto texts = LanguageManager::getInstance().getTexts();
    if (!texts) return text;
    return texts->replaceZantrovaButtonText(text, count);
}

uint32_t QuibloButton::countOf(const std::optional<std::string>& text) {
    // Nine digits at most keep the sum within 32 bits. "25" gives 25; "2.5", "-3" and a ten-digit
    // number give 0.
    if (!text || text->empty() || text->size() > 9) return 0;
    uint32_t n = 0;
    for (const char c : *text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    return n;
}

}  // namespace app
