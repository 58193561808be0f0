#pragma once
#include <memory>
#include <string>

#include "app/view/layouts/IImmersiveMode.h"
#include "app/view/layouts/ILayout.h"
#include "runtime/core/Singleton.h"
#include "runtime/core/Stage.h"

namespace app {

// The one screen layout of the lobby. The first init() measures the screen and makes the layout;
// it is never made again (a later context, a resize or a turn of the device measures nothing).
// Every init() also puts the stage into its full-screen state when the screen calls for it.
class LayoutsManager : public rt::Singleton<LayoutsManager> {
public:
    static constexpr const char* BACK_BUTTON = "BACK_BUTTON";
    static constexpr const char* COINS_BG = "COINS_BG";
    static constexpr const char* SHOP_BUTTON = "SHOP_BUTTON";
    static constexpr const char* BONUS_BUTTON = "BONUS_BUTTON";
    static constexpr const char* SETTING_BUTTON = "SETTING_BUTTON";
    static constexpr const char* MENU_GAME_CENTER_BUTTON = "GAME_CENTER_BUTTON";
    static constexpr const char* NOT_INIT_ERROR = "NOT INIT LAYOUT";

    std::string toString() const { return "[object LayoutsManager]"; }

    void init(rt::Stage& stage);
    // Throws std::logic_error("NOT INIT LAYOUT") before the first init.
    const ILayout& getLayout() const;
    bool isInitLayout() const { return mLayout != nullptr; }

    // The device's immersive facility (none: not supported).
    void setImmersiveMode(std::shared_ptr<IImmersiveMode> mode) { mImmersive = std::move(mode); }

    bool isInit = false;

private:
    friend class rt::Singleton<LayoutsManager>;
    LayoutsManager();

    std::unique_ptr<ILayout> mLayout;
    std::shared_ptr<IImmersiveMode> mImmersive;
};

}  // namespace app
