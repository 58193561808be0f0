#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/core/Singleton.h"
#include "runtime/display/AtlasStore.h"
#include "runtime/display/Texture.h"

namespace rt {
class Settings;
class SoundMixer;
}  // namespace rt

namespace app {

// The lobby's one registry of art and sound for the GPU display list: three texture atlases,
// seven bitmap fonts registered on first request, the two embedded outline fonts, six sounds and
// the application-wide mute switch. Every view takes its textures, font names and sounds from
// here, one named getter per resource.
//
// Everything loads at the first getInstance(), from the installation directory (the directory
// that holds "media/"; the settings key "resources.dir", else the build's generated resources).
// A texture getter gives the same texture object for a name every time, and nothing when no
// atlas holds the name (asking again looks again). Textures handed out stay usable when a user
// disposes them: regions do not free their atlas.
//
// The sounds were made as WAV beside the MP3 names the registry knows; "media/sounds/sounds.tsv"
// maps each name to its file. A sound whose file cannot be read or decoded is registered empty
// and plays nothing. Sounds go to the application's sound mixer (setSoundMixer, else the current
// GPU runtime's); its global volume is the mute switch, so muting also silences the slot
// machines.
class Assets : public rt::Singleton<Assets> {
public:
    static constexpr const char* TEXTURE_ATLAS_NAME_0 = "TEXTURE_ATLAS_NAME_0";
    static constexpr const char* TEXTURE_ATLAS_NAME_1 = "TEXTURE_ATLAS_NAME_1";
    static constexpr const char* FONT_ATLAS_NAME = "FONT_ATLAS_NAME";
    // Settings keys of the directories.
    static constexpr const char* SETTING_RESOURCES_DIR = "resources.dir";
    static constexpr const char* SETTING_OUTLINE_FONT_DIR = "resources.outline_font_dir";
    // The banner names in the order of the slot host's ids.
    static const std::array<const char*, 16> SLOTS_NAME;

    // Before the first getInstance: where the package's resources and the outline fonts are, and
    // the sound output. configure() reads "resources.dir" and "resources.outline_font_dir".
    static void setInstallDirectory(std::filesystem::path dir);
    static void setOutlineFontDirectory(std::filesystem::path dir);
    static void configure(const rt::Settings& settings);
    static void setSoundMixer(rt::SoundMixer* mixer);

    ~Assets();

    std::string toString() const { return "[object Assets]"; }
    // How many of the atlases hold their decoded pixels (none until something draws them).
    size_t decodedAtlasCount() const;

    // Fonts.
    const std::string& getVectorFontSegoeRegularName() const { return mRegularFontName; }
    const std::string& getVectorFontSegoeBoldName() const { return mBoldFontName; }
    std::string getBitmapCoinsFontName();
    std::string getBitmapTimerFontName();
    std::string getBitmapSegoeFontName();
    std::string getBitmapSegoeBoldFontName();
    std::string getBitmapSegoeRedStrokeFont();
    std::string getBitmapSegoeBlueWithWhiteStrokeFont();
    std::string getBitmapAGAalenBoldDigitsFont();

    // Sound.
    void playBonusSound();
    void playWheelWinSound();
    // "wheel_move_1" to "wheel_move_4"; any other n plays nothing.
    void playWheelMoveSound(int32_t n);
    // The lobby's click hook: plays nothing.
    void playClickSound() {}
    void setMute(bool flag);
    bool getMute() const { return mMute; }
    std::string getNotificationSoundFile() const;

    // Parameterised textures.
    rt::TexturePtr getShopSaleView(const std::string& languageId);
    rt::TexturePtr getSlotTexture(int32_t id);
    rt::TexturePtr getSlotListSwitchButtonTexture(const std::string& text);
    rt::TexturePtr getTournamentPanelPlaceTexture(int32_t place);

    // Frame sequences, in the case-blind order of their names; a new list each call.
    std::vector<rt::TexturePtr> getAnimationTextureBonus();
    std::vector<rt::TexturePtr> getAnimationLoad();

    // Top panel, root folder and small folders
    rt::TexturePtr getCoinsBackgroundBitmap();
    rt::TexturePtr getSettingUpStage();
    rt::TexturePtr getSettingDownStage();
    rt::TexturePtr getBackUpStage();
    rt::TexturePtr getBackDownStage();
    rt::TexturePtr getAvatarUpStage();
    rt::TexturePtr getAvatarDownStage();
    rt::TexturePtr getPhotoFrameUp();
    rt::TexturePtr getPhotoFrameDown();
    rt::TexturePtr getBonusBg();
    rt::TexturePtr getGameCenterUpStage();
    rt::TexturePtr getGameCenterDownStage();
    // Window backgrounds and the cross button
    rt::TexturePtr getWindowMediumBg();
    rt::TexturePtr getWindowSmallBg();
    rt::TexturePtr getWindowSmallBgDark();
    rt::TexturePtr getWindowBigBg();
    rt::TexturePtr getWindowBigBgV2();
    rt::TexturePtr getMegaBigWindowBackground();
    rt::TexturePtr getWindowCrossButtonUp();
    rt::TexturePtr getWindowCrossButtonDown();
    // Error and info windows
    rt::TexturePtr getErrorTexture();
    rt::TexturePtr getAttentionTexture();
    rt::TexturePtr getWindowCheckButtonOff();
    // With the digit zero.
    rt::TexturePtr getWindowCheckButton0n();
    rt::TexturePtr getWindowInfoImage();
    // Social networks
    rt::TexturePtr getOKTexture();
    rt::TexturePtr getOkSmallTexture();
    rt::TexturePtr getVKTexture();
    rt::TexturePtr getVkSmallTexture();
    rt::TexturePtr getFBTexture();
    rt::TexturePtr getFbSmallTexture();
    rt::TexturePtr getSocialButtonUpTexture();
    rt::TexturePtr getSocialButtonDownTexture();
    rt::TexturePtr getOkChoiceOKButtonUpTexture();
    rt::TexturePtr getOkChoiceOKButtonDownTexture();
    rt::TexturePtr getOkChoiceFbButtonUpTexture();
    rt::TexturePtr getOkChoiceFbButtonDownTexture();
    rt::TexturePtr getOkChoiceVkButtonUpTexture();
    rt::TexturePtr getOkChoiceVkButtonDownTexture();
    // Shop
    rt::TexturePtr getCoinsTexture();
    rt::TexturePtr getOffersButtonUp();
    rt::TexturePtr getOffersButtonDown();
    rt::TexturePtr getShopCoinsTexture();
    rt::TexturePtr getShopSaleCoinsTexture();
    rt::TexturePtr getShopSaleTexture();
    rt::TexturePtr getShopHeadBonusTexture();
    rt::TexturePtr getShopSaleBonusTexture();
    rt::TexturePtr getShopBonusTexture();
    rt::TexturePtr getShopBuyButtonUp();
    rt::TexturePtr getShopBuyButtonDown();
    rt::TexturePtr getShopSaleBuyButtonUp();
    rt::TexturePtr getShopSaleBuyButtonDown();
    rt::TexturePtr getSaleTimerTexture();
    // Settings
    rt::TexturePtr getBigDefaultAvatarTexture();
    rt::TexturePtr getAvatarChoiceButtonUp();
    rt::TexturePtr getAvatarChoiceButtonDown();
    rt::TexturePtr getSettingListBg();
    rt::TexturePtr getSettingItemBgSmallTexture();
    rt::TexturePtr getSettingScrollTexture();
    rt::TexturePtr getSettingScrollLineTexture();
    rt::TexturePtr getBigAvatarStrokeTexture();
    // News
    rt::TexturePtr getDefaultNewsTexture();
    // Wheel
    rt::TexturePtr getWheelBackground();
    rt::TexturePtr getWheelSectorsBackground();
    rt::TexturePtr getWheelMask();
    rt::TexturePtr getWheelArrow1();
    rt::TexturePtr getWheelArrow2();
    rt::TexturePtr getWheelTitleImageRu();
    rt::TexturePtr getWheelTitleImageEn();
    rt::TexturePtr getWheelValueBg();
    rt::TexturePtr getWheelTotalValueBg();
    rt::TexturePtr getWheelFlowFrame();
    // Friends bonus and invite windows
    rt::TexturePtr getFriendsAvatarsBg();
    rt::TexturePtr getFriendImageTexture();
    rt::TexturePtr getFriendPlusTexture();
    rt::TexturePtr getFriendWindowTitleRu();
    rt::TexturePtr getFriendWindowTitleEn();
    rt::TexturePtr getBonusUserIdBg();
    rt::TexturePtr getInviteBgTexture();
    rt::TexturePtr getLisAvatarStrokeTextureWhite();
    rt::TexturePtr getLisAvatarStrokeTextureDark();
    // Avatar choice and game services
    rt::TexturePtr getAvatarChoiceSmallFrame();
    rt::TexturePtr getAvatarChoiceBigFrame();
    rt::TexturePtr getChoseAvatarButtonUpTexture();
    rt::TexturePtr getChoseAvatarButtonDownTexture();
    rt::TexturePtr getGameCenterWindowsCup();
    rt::TexturePtr getGameCenterWindowsRating();
    // Tournament windows
    rt::TexturePtr getTournamentHelpCapTexture();
    rt::TexturePtr getTournamentHelpGrowthTexture();
    rt::TexturePtr getTournamentHelpPrizeTexture();
    rt::TexturePtr getTournamentHelpSlotTexture();
    rt::TexturePtr getTournamentHelpIndentTexture();
    rt::TexturePtr getTournamentHelpButtonTexture();
    rt::TexturePtr getCompleteTournamentWindowCupNotWinTexture();
    rt::TexturePtr getCompleteTournamentWindowGreenButton();
    rt::TexturePtr getCompleteTournamentWindowBlueButton();
    rt::TexturePtr getTournamentHistoryMyState();
    rt::TexturePtr getTournamentHistoryAllState();
    rt::TexturePtr getTournamentHistoryBottomLine();
    rt::TexturePtr getTournamentHistoryMyItemBg();
    rt::TexturePtr getTournamentHistoryListBgTexture();
    rt::TexturePtr getTournamentHistoryAllTitleBgTexture();
    rt::TexturePtr getTournamentStartWindowBgTexture();
    // Buttons
    rt::TexturePtr getBigOfferButtonUpTexture();
    rt::TexturePtr getWheelButtonIconTexture();
    rt::TexturePtr getFriendsButtonIconTexture();
    rt::TexturePtr getRoundButtonCellTexture();
    rt::TexturePtr getGreenButtonUp();
    rt::TexturePtr getGreenButtonDown();
    rt::TexturePtr getBlueButtonUp();
    rt::TexturePtr getBlueButtonDown();
    rt::TexturePtr getDarkBlueButtonUp();
    rt::TexturePtr getDarkBlueButtonDown();
    rt::TexturePtr getRedButtonUp();
    rt::TexturePtr getRedButtonDown();
    rt::TexturePtr getOrangeButtonUp();
    rt::TexturePtr getOrangeButtonDown();
    rt::TexturePtr getLongOrangeButtonUp();
    rt::TexturePtr getLongOrangeButtonDown();
    rt::TexturePtr getLongOrangeWithBlueButtonUpTexture();
    rt::TexturePtr getLongOrangeWithBlueButtonDownTexture();
    rt::TexturePtr getOrangeBigButtonUp();
    rt::TexturePtr getOrangeBigButtonDown();
    rt::TexturePtr getBlueBigButtonUp();
    rt::TexturePtr getBlueBigButtonDown();
    // Button column over a running slot
    rt::TexturePtr getBlueGameButtonUp();
    rt::TexturePtr getBlueGameButtonDown();
    rt::TexturePtr getBlueGameButtonDisabled();
    rt::TexturePtr getSmallGreenGameButtonUp();
    rt::TexturePtr getSmallGreenGameButtonDown();
    rt::TexturePtr getSmallGreenGameButtonDisabled();
    rt::TexturePtr getBigGreenGameButtonUp();
    rt::TexturePtr getBigGreenGameButtonDown();
    rt::TexturePtr getBigGreenGameButtonDisabled();
    rt::TexturePtr getPurpleGameButtonUp();
    rt::TexturePtr getPurpleGameButtonDown();
    rt::TexturePtr getPurpleGameButtonDisabled();
    rt::TexturePtr getButtonsStartBgTexture();
    // Slot list and page dots
    rt::TexturePtr getDownloadSlotTexture();
    rt::TexturePtr getSlotFrameTexture();
    rt::TexturePtr getPageUpTexture();
    rt::TexturePtr getPageDownTexture();
    // Tournament items of the menu list
    rt::TexturePtr getTournamentItemFrame();
    rt::TexturePtr getTournamentItemCorner();
    rt::TexturePtr getTournamentCurrentBg();
    rt::TexturePtr getTournamentHotBg();
    rt::TexturePtr getTournamentDisableBg();
    rt::TexturePtr getTournamentRememberButtonUpTexture();
    rt::TexturePtr getTournamentRememberButtonDownTexture();
    rt::TexturePtr getSlotListFrameTexture();
    rt::TexturePtr getSlotListFrameArrowTexture();
    rt::TexturePtr getUserTexture();
    rt::TexturePtr getTournamentHistoryButtonIconTexture();
    rt::TexturePtr getTournamentRulesButtonIconTexture();
    // Tournament panel
    rt::TexturePtr getTournamentPanelBgTexture();
    rt::TexturePtr getTournamentPanelTimerBgTexture();
    rt::TexturePtr getTournamentPanelNotifyButtonUpTexture();
    rt::TexturePtr getTournamentPanelNotifyButtonDownTexture();
    rt::TexturePtr getTournamentPanelOtherTournamentsButtonUpTexture();
    rt::TexturePtr getTournamentPanelOtherTournamentsButtonDownTexture();
    rt::TexturePtr getTournamentPanelTopTimerBgTexture();
    rt::TexturePtr getTournamentPanelTopBgTexture();
    rt::TexturePtr getTournamentPanelBottomBgTexture();
    rt::TexturePtr getTournamentPanelGoldPlayerTexture();
    rt::TexturePtr getTournamentPanelDefaultPlayerTexture();
    rt::TexturePtr getTournamentPanelDollarTexture();
    rt::TexturePtr getTournamentPanelCupTexture();
    rt::TexturePtr getTournamentPanelRefreshTexture();
    rt::TexturePtr getTournamentDefaultAvatar();
    rt::TexturePtr getTournamentPanelSilverPlayerTexture();
    rt::TexturePtr getTournamentPanelBronzePlayerTexture();

    // The texture of a region by name (what every getter uses).
    rt::TexturePtr getTexture(const std::string& name);
    const std::filesystem::path& getInstallDirectory() const { return mInstallDirectory; }
    rt::AtlasStore& getAssetStore() { return mStore; }
    // How many font description files were read so far.
    size_t getFontDescriptionReads() const { return mFontReads; }
    rt::SoundMixer* getSoundMixer() const { return mMixer; }

    // Readers of the package's sound files. The index's rows are "name, named file, file[, ...]"
    // separated by tabs; the result maps each named file to its file, keeping only files inside
    // "media/sounds/" (no ".."). The WAV reader gives the length of PCM data in milliseconds,
    // none for anything else.
    static std::map<std::string, std::string> parseSoundIndex(std::string_view text);
    static std::optional<double> wavDurationMs(std::string_view bytes);

private:
    friend class rt::Singleton<Assets>;
    Assets();

    struct FontEntry {
        const char* registrationName;
        const char* glyphRegion;
        const char* file;
    };
    void loadOutlineFonts();
    void loadAtlas(const char* name, const char* basePath, bool mipmaps);
    void loadSounds();
    void readStoredVolume();
    std::string bitmapFont(const FontEntry& entry);
    void play(const std::string& name);

    std::filesystem::path mInstallDirectory;
    std::filesystem::path mOutlineFontDirectory;
    rt::AtlasStore mStore;
    rt::SoundMixer* mMixer = nullptr;
    std::unique_ptr<rt::SoundMixer> mOwnMixer;
    std::string mRegularFontName;
    std::string mBoldFontName;
    bool mMute = false;
    std::unordered_map<std::string, rt::TexturePtr> mTextures;
    std::set<std::string> mRegisteredFonts;
    std::set<std::string> mEmptySounds;
    size_t mFontReads = 0;
};

}  // namespace app
