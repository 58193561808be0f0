/*
 * Describes each settings row kind by a small id and a text size, from which the row reads whether
 * to draw a check box or a background. The four constants are the sole instances, because the
 * constructor is private and copying is deleted, so a reference or address identifies a kind.
 */
#pragma once
#include <cstdint>

namespace app {

// The kinds of the settings list's rows; compared by identity.
class SettingType {
public:
    // Declared const here and defined constexpr below, because the class is still incomplete
    // inside its own body.
    static const SettingType DEFAULT;
    static const SettingType CHECK_BOX;
    static const SettingType SMALL_TEXT;
    static const SettingType ONLY_TEXT;

    SettingType(const SettingType&) = delete;
    SettingType& operator=(const SettingType&) = delete;

    constexpr uint32_t getId() const { return id_; }
    constexpr uint32_t getTextSize() const { return size_; }
    constexpr bool hasCheckBox() const { return id_ == 1; }
    // Id 3, ONLY_TEXT, is the one kind drawn without a background.
    constexpr bool hasBackground() const { return id_ != 3; }

private:
    constexpr SettingType(uint32_t id, uint32_t size) : id_(id), size_(size) {}
    uint32_t id_;
    uint32_t size_;
};

inline constexpr SettingType SettingType::DEFAULT{0, 40};
inline constexpr SettingType SettingType::CHECK_BOX{1, 40};
inline constexpr SettingType SettingType::SMALL_TEXT{2, 30};
inline constexpr SettingType SettingType::ONLY_TEXT{3, 20};

}  // namespace app
