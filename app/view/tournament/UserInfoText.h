#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/Sprite.h"

namespace app {

class SimpleStaticTextField;

// A rating text in the bold outline font, left aligned: shrunk evenly until it fits the box,
// then centred in it vertically. A new text is drawn only when it differs.
class UserInfoText : public rt::Sprite {
public:
    UserInfoText(double width, double height, const std::string& text, uint32_t colour);
    void setText(const std::string& text);
    const std::string& getText() const { return mText; }
    uint32_t getColour() const { return mColour; }

private:
    double mWidth;
    double mHeight;
    uint32_t mColour;
    std::string mText;
    std::shared_ptr<SimpleStaticTextField> mField;
};

}  // namespace app
