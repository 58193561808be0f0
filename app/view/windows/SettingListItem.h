#pragma once
#include <memory>
#include <string>

#include "runtime/display/Sprite.h"

namespace rt {
class TextField;
}

namespace app {

class SettingType;

// One row of the settings list: its text, and for a switch a check box at its right end. The
// whole row is one tap target (a tap selects the row); the box takes no touches of its own.
class SettingListItem : public rt::Sprite {
public:
    static constexpr double WIDTH = 555;
    static constexpr double HEIGHT = 113;

    SettingListItem(const SettingType& type, const std::string& text, bool checked = false);
    const char* kind() const override { return "SettingListItem"; }

    const SettingType& getType() const { return mType; }
    void setCheck(bool flag);
    bool getCheck() const;
    const std::shared_ptr<rt::TextField>& getTextField() const { return mText; }

private:
    const SettingType& mType;
    std::shared_ptr<rt::TextField> mText;
    std::shared_ptr<rt::DisplayObject> mOff;
    std::shared_ptr<rt::DisplayObject> mOn;
    bool mChecked = false;
};

}  // namespace app
