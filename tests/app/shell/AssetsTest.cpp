/*
 * Checks the Assets registry against the generated resource package: texture regions, frame
 * sequences, fonts, sounds, the mute switch and the two parsers behind the sounds. The AssetsTest
 * fixture gives a test its own temporary folder, points LocalDataManager and Assets at their
 * directories, and plugs in a mixer that plays into a SoundRecorder, so plays can be read back as
 * names. Whatever shapes loading, such as the install directory, settings, the stored volume or
 * damaged files, has to be in place before the test first calls getInstance. Tests that damage the
 * package do so on a copy under the temporary folder. The SoundFileReaders tests need no fixture,
 * because the two parsers are static and take their input as strings.
 */
#include "app/Assets.h"
#include "runtime/display/DrawListRasterizer.h"

#include <gtest/gtest.h>

#include <type_traits>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "app/LocalDataManager.h"
#include "runtime/core/Clock.h"
#include "runtime/device/Settings.h"
#include "runtime/display/FontRegistry.h"
#include "runtime/render/OutlineFontRegistry.h"
#include "runtime/render/ResourceDefaults.h"
#include "runtime/sound/SoundMixer.h"
#include "runtime/sound/SoundRecorder.h"
#include "tests/support/ProcessTest.h"
#include "tests/support/TraceCapture.h"

namespace {

namespace fs = std::filesystem;
using app::Assets;
using app::LocalDataManager;

// Prefers the assets folder under the directory named by the environment variable and falls back
// to the built-in resource directory.
fs::path resources() {
    const char* bin = std::getenv("TOLVANE_BINARY_DIR");
    // An empty variable counts as unset. Otherwise it would give the relative path "assets", which
    // depends on the directory the tests are started from.
    return bin && *bin ? fs::path(bin) / "assets" : rt::ResourceDefaults::resourceDir();
}

// Process-wide state is set in SetUp and put back in TearDown, because Assets and LocalDataManager
// hold it statically and it would otherwise leak from one test into the next.
class AssetsTest : public testsupport::ProcessTest {
protected:
    // A failed ASSERT here makes gtest skip the test body but still run TearDown, so a test never
    // runs on a half-prepared setup.
    void SetUp() override {
        // mkdtemp needs a writable buffer that ends in six X characters and replaces them in
        // place, so after the call tmpl holds the name of the real folder.
        std::string tmpl = (fs::temp_directory_path() / "tolvane-assets-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        testsupport::ProcessTest::SetUp();
        // Storage lives under the temporary root, so a volume saved by one test is not there for
        // the next and the user's own data stays untouched.
        ASSERT_TRUE(LocalDataManager::setStorageDirectory(root / "storage"));
        // Checked up front so that resources which were not generated show up as one clear message
        // instead of a failure in each texture test.
        ASSERT_TRUE(fs::exists(resources() / "media" / "graphics" / "atlas0.png"))
            << "the generated resources are missing under " << resources();
        Assets::setInstallDirectory(resources());
        // Assets receives a bare pointer to a fixture member, so the mixer must stay alive until
        // TearDown takes the pointer back.
        Assets::setSoundMixer(&mixer);
    }
    // The base class tears down first, while the mixer is still attached and the temporary folder
    // still exists.
    void TearDown() override {
        testsupport::ProcessTest::TearDown();
        // The mixer member dies with the fixture right after this, and the static pointer must not
        // outlive it.
        Assets::setSoundMixer(nullptr);
        Assets::setInstallDirectory(rt::ResourceDefaults::resourceDir());
        // Comes last, since storage and package copies live below this folder.
        fs::remove_all(root);
    }
    // A copy of the package to spoil.
    fs::path copyOfPackage() {
        // The copy lies under root, so TearDown removes it together with the rest.
        const fs::path copy = root / "package";
        // The recursive copy creates the media folder itself but not its parents, so the package
        // folder has to exist first.
        fs::create_directories(copy);
        // The media level is kept, so the same relative paths work once setInstallDirectory points
        // at the copy. Files beside media are not copied.
        fs::copy(resources() / "media", copy / "media", fs::copy_options::recursive);
        return copy;
    }

    // Temporary folder of the running test; storage, package copies and similar go below it.
    fs::path root;
    // Has to stand above mixer: members are initialised in declaration order, and the mixer's
    // initialiser hands this clock to the recorder.
    rt::ManualClock clock;
    // Non-owning view of the recorder that is handed to the mixer. It has to be declared before
    // mixer, because otherwise its own nullptr initialiser would run later and wipe the address
    // stored by the lambda.
    rt::SoundRecorder* recorder = nullptr;
    // The lambda runs during construction: it makes the recorder, keeps its raw address for the
    // tests and gives ownership to the mixer. Moving this member above clock or recorder would
    // make the lambda use members that are not yet initialised.
    rt::SoundMixer mixer{[this] {
        auto r = std::make_unique<rt::SoundRecorder>(clock);
        recorder = r.get();
        return r;
    }()};
};

TEST_F(AssetsTest, IsASingletonThatLoadsItsAtlasesOnce) {
    // Only getInstance makes one: the compiler refuses any other construction.
    static_assert(!std::is_default_constructible_v<Assets> && !std::is_copy_constructible_v<Assets>);
    Assets& a = Assets::getInstance();
    EXPECT_EQ(&a, &Assets::getInstance());
    // Comparing whole vectors pins the order of the atlases as well as their names.
    EXPECT_EQ(a.getAssetStore().atlasNames(),
              (std::vector<std::string>{"TEXTURE_ATLAS_NAME_0", "TEXTURE_ATLAS_NAME_1", "FONT_ATLAS_NAME"}));
    // Mipmaps are expected on the font atlas, while the first picture atlas has to stay without
    // them.
    EXPECT_TRUE(a.getAssetStore().getAtlas("FONT_ATLAS_NAME")->texture()->mipmaps());
    EXPECT_FALSE(a.getAssetStore().getAtlas("TEXTURE_ATLAS_NAME_0")->texture()->mipmaps());
    // The six are bonus, wheel_win and wheel_move_1 to wheel_move_4. The click has no sound of its
    // own here.
    EXPECT_EQ(mixer.sounds().size(), 6u);
}

// Works in two halves: first it fetches textures and a font and checks that the decode counter
// stays at 0, then it draws a single region and checks that the counter moves to exactly 1.
TEST_F(AssetsTest, AtlasPicturesAreDecodedOnlyWhenFirstDrawn) {
    Assets& a = Assets::getInstance();
    const rt::TexturePtr coins = a.getCoinsBackgroundBitmap();
    // Fatal, because coins is dereferenced below.
    ASSERT_NE(coins, nullptr);
    (void)a.getWindowBigBg();
    (void)a.getBitmapCoinsFontName();
    // Loaded, looked up, fonts registered: sizes from the files, no picture decoded.
    EXPECT_EQ(a.decodedAtlasCount(), 0u);
    // The root is the whole atlas, so this is the atlas width and not the width of the coins
    // region. It has to be known while pixelsMade is still false.
    EXPECT_EQ(coins->root().nativeWidth(), 2048);
    EXPECT_FALSE(coins->pixelsMade());
    // Drawing one region (the PNG painter reads its pixels) decodes its atlas alone.
    rt::DrawList list;
    rt::DrawCommand c;
    c.texture = coins;
    // The corners run row by row, (0,0), (10,0), (0,10), (10,10), and not around the edge. The
    // quad covers the whole 10 by 10 canvas, so the pixel at (5,5) read below is certain to lie
    // inside it.
    c.corners = {rt::Point{0, 0}, rt::Point{10, 0}, rt::Point{0, 10}, rt::Point{10, 10}};
    c.uvs = coins->uvCorners();
    list.add(c);
    const rt::Bitmap b = rt::DrawListRasterizer::rasterize(list, 10, 10, 0);
    // Textures and a font were requested above, yet the count is 1: asking for a region costs no
    // decoding, drawing it does.
    EXPECT_EQ(a.decodedAtlasCount(), 1u);
    EXPECT_TRUE(coins->pixelsMade());
    // Shows that the decoded picture really reached the canvas; the counter alone would also be
    // satisfied if nothing had been painted.
    EXPECT_NE(b.pixel(5, 5), 0u);
}

// Walks a table of member function pointers, so a new getter is covered by adding one row with the
// region it must return.
TEST_F(AssetsTest, EveryTextureGetterGivesItsRegionAndTheSameObjectEachTime) {
    using Getter = rt::TexturePtr (Assets::*)();
    // Region names are compared exactly and must be spelled as in the atlas, including forms such
    // as beck_btn_pressed and invitetd_friends_bg. The @2x ending is part of the name too, and
    // close_btn_pressed@2x has no windows/ prefix although its counterpart has one.
    const std::vector<std::pair<Getter, const char*>> getters = {
        {&Assets::getCoinsBackgroundBitmap, "coins_scoreboard@2x"},
        {&Assets::getSettingUpStage, "setting_btn/settings_btn@2x"},
        {&Assets::getSettingDownStage, "setting_btn/settings_btn_pressed@2x"},
        {&Assets::getBackUpStage, "back_btn/back_btn@2x"},
        {&Assets::getBackDownStage, "back_btn/beck_btn_pressed@2x"},
        {&Assets::getAvatarUpStage, "avatar_btn/ava_up@2x"},
        {&Assets::getAvatarDownStage, "avatar_btn/ava_down@2x"},
        {&Assets::getPhotoFrameUp, "avatar_btn/avatar_stroke"},
        {&Assets::getPhotoFrameDown, "avatar_btn/avatar_stroke_pressed"},
        {&Assets::getBonusBg, "bonus_btn/bonus_timer@2x"},
        {&Assets::getGameCenterUpStage, "game_center_btn/game_center_google"},
        {&Assets::getGameCenterDownStage, "game_center_btn/game_center_google_press"},
        {&Assets::getWindowMediumBg, "windows/medium_window@2x"},
        {&Assets::getWindowSmallBg, "windows/small_window@2x"},
        {&Assets::getWindowSmallBgDark, "windows/small_window_bg"},
        {&Assets::getWindowBigBg, "windows/window_background@2x"},
        {&Assets::getWindowBigBgV2, "windows/window_background_v2"},
        {&Assets::getMegaBigWindowBackground, "windows/mega_big_window_bg"},
        {&Assets::getWindowCrossButtonUp, "windows/close_btn@2x"},
        {&Assets::getWindowCrossButtonDown, "close_btn_pressed@2x"},
        {&Assets::getErrorTexture, "windows/error/error@2x"},
        {&Assets::getAttentionTexture, "windows/error/attention@2x"},
        {&Assets::getWindowCheckButtonOff, "windows/info/checkbox_off@2x"},
        {&Assets::getWindowCheckButton0n, "windows/info/checkbox_on@2x"},
        {&Assets::getWindowInfoImage, "windows/info/Ribbon@2x"},
        {&Assets::getOKTexture, "socials/ok_big"},
        {&Assets::getOkSmallTexture, "socials/ok"},
        {&Assets::getVKTexture, "socials/vk_big"},
        {&Assets::getVkSmallTexture, "socials/vk"},
        {&Assets::getFBTexture, "socials/fb_big"},
        {&Assets::getFbSmallTexture, "socials/fb"},
        {&Assets::getSocialButtonUpTexture, "socials/social_button_up@2x"},
        {&Assets::getSocialButtonDownTexture, "socials/social_button_down@2x"},
        {&Assets::getOkChoiceOKButtonUpTexture, "socials/btn_ok"},
        {&Assets::getOkChoiceOKButtonDownTexture, "socials/btn_ok_p"},
        {&Assets::getOkChoiceFbButtonUpTexture, "socials/btn_fb"},
        {&Assets::getOkChoiceFbButtonDownTexture, "socials/btn_fb_p"},
        {&Assets::getOkChoiceVkButtonUpTexture, "socials/btn_vk"},
        {&Assets::getOkChoiceVkButtonDownTexture, "socials/btn_vk_p"},
        {&Assets::getCoinsTexture, "windows/shop/coins"},
        {&Assets::getOffersButtonUp, "windows/shop/offer1"},
        {&Assets::getOffersButtonDown, "windows/shop/offer2"},
        {&Assets::getShopCoinsTexture, "windows/shop/coins_window@2x"},
        {&Assets::getShopSaleCoinsTexture, "windows/shop/coins_window_sale@2x"},
        {&Assets::getShopSaleTexture, "windows/shop/sale_label@2x"},
        {&Assets::getShopHeadBonusTexture, "windows/shop/bonus_label@2x"},
        {&Assets::getShopSaleBonusTexture, "windows/shop/bonus_label_tab@2x"},
        {&Assets::getShopBonusTexture, "windows/shop/bonus_label_sale_tab@2x"},
        {&Assets::getShopBuyButtonUp, "windows/shop/shop_buy_btn@2x"},
        {&Assets::getShopBuyButtonDown, "windows/shop/shop_buy_btn_pressed@2x"},
        {&Assets::getShopSaleBuyButtonUp, "windows/shop/shop_buy_btn_sale@2x"},
        {&Assets::getShopSaleBuyButtonDown, "windows/shop/shop_buy_btn_sale_pressed@2x"},
        {&Assets::getSaleTimerTexture, "windows/shop/clock"},
        {&Assets::getBigDefaultAvatarTexture, "windows/setting/big_avatar@2x"},
        {&Assets::getAvatarChoiceButtonUp, "windows/setting/avatar_choice"},
        {&Assets::getAvatarChoiceButtonDown, "windows/setting/avatar_choice_pressed"},
        {&Assets::getSettingListBg, "windows/setting/setting_tab@2x"},
        {&Assets::getSettingItemBgSmallTexture, "windows/setting/setting_tab_small@2x"},
        {&Assets::getSettingScrollTexture, "windows/setting/scroll@2x"},
        {&Assets::getSettingScrollLineTexture, "windows/setting/scroll_line@2x"},
        {&Assets::getBigAvatarStrokeTexture, "windows/setting/avatar_stroke_big"},
        {&Assets::getDefaultNewsTexture, "windows/news/mail"},
        {&Assets::getWheelBackground, "windows/wheel/wheel_sectors_bg"},
        {&Assets::getWheelSectorsBackground, "windows/wheel/wheel_sectors"},
        {&Assets::getWheelMask, "windows/wheel/wheel_mask"},
        {&Assets::getWheelArrow1, "windows/wheel/arrow1"},
        {&Assets::getWheelArrow2, "windows/wheel/arrow2"},
        {&Assets::getWheelTitleImageRu, "windows/wheel/wheel_main_text_ru"},
        {&Assets::getWheelTitleImageEn, "windows/wheel/wheel_main_text_en"},
        {&Assets::getWheelValueBg, "windows/wheel/wheel_spin_cell"},
        {&Assets::getWheelTotalValueBg, "windows/wheel/wheel_spin_win_cell"},
        {&Assets::getWheelFlowFrame, "windows/wheel/glow"},
        {&Assets::getFriendsAvatarsBg, "windows/friends/friends_bonus_cell"},
        {&Assets::getFriendImageTexture, "windows/friends/friends_bonus_avatar"},
        {&Assets::getFriendPlusTexture, "windows/friends/friends_bonus_invite"},
        {&Assets::getFriendWindowTitleRu, "windows/friends/friends_bonus_text"},
        {&Assets::getFriendWindowTitleEn, "windows/friends/friends_bonus_text_eng"},
        {&Assets::getBonusUserIdBg, "windows/friends/avatar_number_cell"},
        {&Assets::getInviteBgTexture, "windows/invite/invitetd_friends_bg"},
        {&Assets::getLisAvatarStrokeTextureWhite, "windows/invite/avatar_stroke"},
        {&Assets::getLisAvatarStrokeTextureDark, "windows/invite/avatar_stroke_dark"},
        {&Assets::getAvatarChoiceSmallFrame, "windows/avatar_choice/small_frame"},
        {&Assets::getAvatarChoiceBigFrame, "windows/avatar_choice/big_frame"},
        {&Assets::getChoseAvatarButtonUpTexture, "windows/avatar_choice/choice_btn"},
        {&Assets::getChoseAvatarButtonDownTexture, "windows/avatar_choice/choice_btn_press"},
        {&Assets::getGameCenterWindowsCup, "windows/achievement/cup"},
        {&Assets::getGameCenterWindowsRating, "windows/achievement/rating"},
        {&Assets::getTournamentHelpCapTexture, "windows/tournaments_help/cup"},
        {&Assets::getTournamentHelpGrowthTexture, "windows/tournaments_help/growth"},
        {&Assets::getTournamentHelpPrizeTexture, "windows/tournaments_help/prize"},
        {&Assets::getTournamentHelpSlotTexture, "windows/tournaments_help/slot"},
        {&Assets::getTournamentHelpIndentTexture, "windows/tournaments_help/indent"},
        {&Assets::getTournamentHelpButtonTexture, "windows/tournaments_help/green_btn"},
        {&Assets::getCompleteTournamentWindowCupNotWinTexture, "windows/tournament_complete/cup_not_win"},
        {&Assets::getCompleteTournamentWindowGreenButton, "windows/tournament_complete/green_btn"},
        {&Assets::getCompleteTournamentWindowBlueButton, "windows/tournament_complete/blue_btn"},
        {&Assets::getTournamentHistoryMyState, "windows/tournament_history/my_btn_state"},
        {&Assets::getTournamentHistoryAllState, "windows/tournament_history/all_btn_state"},
        {&Assets::getTournamentHistoryBottomLine, "windows/tournament_history/bottom_line"},
        {&Assets::getTournamentHistoryMyItemBg, "windows/tournament_history/my_item_bg"},
        {&Assets::getTournamentHistoryListBgTexture, "windows/tournament_history/list_bg"},
        {&Assets::getTournamentHistoryAllTitleBgTexture, "windows/tournament_history/all_title_bg"},
        {&Assets::getTournamentStartWindowBgTexture, "windows/tournament_start/bg"},
        {&Assets::getBigOfferButtonUpTexture, "btn/offer_btn"},
        {&Assets::getWheelButtonIconTexture, "btn/wheel_icon"},
        {&Assets::getFriendsButtonIconTexture, "btn/friends_icon"},
        {&Assets::getRoundButtonCellTexture, "btn/button_cell"},
        {&Assets::getGreenButtonUp, "btn/green_btn@2x"},
        {&Assets::getGreenButtonDown, "btn/green_btn_pressed@2x"},
        {&Assets::getBlueButtonUp, "btn/blue_btn@2x"},
        {&Assets::getBlueButtonDown, "btn/blue_btn_pressed@2x"},
        {&Assets::getDarkBlueButtonUp, "btn/dark_blue_btn@2x"},
        {&Assets::getDarkBlueButtonDown, "btn/dark_blue_btn_pressed@2x"},
        {&Assets::getRedButtonUp, "btn/shop_btn@2x"},
        {&Assets::getRedButtonDown, "btn/shop_btn_pressed@2x"},
        {&Assets::getOrangeButtonUp, "btn/orange_btn@2x"},
        {&Assets::getOrangeButtonDown, "btn/orange_btn_pressed@2x"},
        {&Assets::getLongOrangeButtonUp, "btn/long_orange_btn@2x"},
        {&Assets::getLongOrangeButtonDown, "btn/long_orange_btn_pressed@2x"},
        {&Assets::getLongOrangeWithBlueButtonUpTexture, "btn/long_orange_with_blue_btn@2x"},
        {&Assets::getLongOrangeWithBlueButtonDownTexture, "btn/long_orange_with_blue_btn_pressed@2x"},
        {&Assets::getOrangeBigButtonUp, "btn/orange_button_up"},
        {&Assets::getOrangeBigButtonDown, "btn/orange_button_down"},
        {&Assets::getBlueBigButtonUp, "btn/blue_button_up"},
        {&Assets::getBlueBigButtonDown, "btn/blue_button_down"},
        {&Assets::getBlueGameButtonUp, "game_btn/blue_btn_up"},
        {&Assets::getBlueGameButtonDown, "game_btn/blue_btn_down"},
        {&Assets::getBlueGameButtonDisabled, "game_btn/blue_btn_disable"},
        {&Assets::getSmallGreenGameButtonUp, "game_btn/green_btn_up"},
        {&Assets::getSmallGreenGameButtonDown, "game_btn/green_btn_down"},
        {&Assets::getSmallGreenGameButtonDisabled, "game_btn/green_btn_disable"},
        {&Assets::getBigGreenGameButtonUp, "game_btn/green_b_btn_up"},
        {&Assets::getBigGreenGameButtonDown, "game_btn/green_b_btn_down"},
        {&Assets::getBigGreenGameButtonDisabled, "game_btn/green_b_btn_disable"},
        {&Assets::getPurpleGameButtonUp, "game_btn/purple_btn_up"},
        {&Assets::getPurpleGameButtonDown, "game_btn/purple_btn_down"},
        {&Assets::getPurpleGameButtonDisabled, "game_btn/purple_btn_disable"},
        {&Assets::getButtonsStartBgTexture, "game_btn/buttons_bg"},
        {&Assets::getDownloadSlotTexture, "slots/download"},
        {&Assets::getSlotFrameTexture, "slots/frame"},
        {&Assets::getPageUpTexture, "page/dot"},
        {&Assets::getPageDownTexture, "page/dot2"},
        {&Assets::getTournamentItemFrame, "tournament_list/frame"},
        {&Assets::getTournamentItemCorner, "tournament_list/corner"},
        {&Assets::getTournamentCurrentBg, "tournament_list/active"},
        {&Assets::getTournamentHotBg, "tournament_list/hot"},
        {&Assets::getTournamentDisableBg, "tournament_list/disable"},
        {&Assets::getTournamentRememberButtonUpTexture, "tournament_list/remember_start_up"},
        {&Assets::getTournamentRememberButtonDownTexture, "tournament_list/remember_start_down"},
        {&Assets::getSlotListFrameTexture, "tournament_list/slots_bg"},
        {&Assets::getSlotListFrameArrowTexture, "tournament_list/slots_arrow"},
        {&Assets::getUserTexture, "tournament_list/player_icon"},
        {&Assets::getTournamentHistoryButtonIconTexture, "tournament_list/tournament_icon"},
        {&Assets::getTournamentRulesButtonIconTexture, "tournament_list/info_tournament_icon"},
        {&Assets::getTournamentPanelBgTexture, "tournament_panel/bg"},
        {&Assets::getTournamentPanelTimerBgTexture, "tournament_panel/soon_timer_bg"},
        {&Assets::getTournamentPanelNotifyButtonUpTexture, "tournament_panel/notify_btn_up"},
        {&Assets::getTournamentPanelNotifyButtonDownTexture, "tournament_panel/notify_btn_down"},
        {&Assets::getTournamentPanelOtherTournamentsButtonUpTexture, "tournament_panel/other_tournaments_btn_up"},
        {&Assets::getTournamentPanelOtherTournamentsButtonDownTexture, "tournament_panel/other_tournaments_btn_down"},
        {&Assets::getTournamentPanelTopTimerBgTexture, "tournament_panel/top_panel_timer_bg"},
        {&Assets::getTournamentPanelTopBgTexture, "tournament_panel/top_panel_bg"},
        {&Assets::getTournamentPanelBottomBgTexture, "tournament_panel/bottom_btn"},
        {&Assets::getTournamentPanelGoldPlayerTexture, "tournament_panel/gold_image"},
        {&Assets::getTournamentPanelDefaultPlayerTexture, "tournament_panel/default_image"},
        {&Assets::getTournamentPanelDollarTexture, "tournament_panel/dollar"},
        {&Assets::getTournamentPanelCupTexture, "tournament_panel/cup"},
        {&Assets::getTournamentPanelRefreshTexture, "tournament_panel/refresh"},
        {&Assets::getTournamentDefaultAvatar, "tournament_panel/default_photo"},
        {&Assets::getTournamentPanelSilverPlayerTexture, "tournament_panel/silver_image"},
        {&Assets::getTournamentPanelBronzePlayerTexture, "tournament_panel/bronze_image"},
    };
    Assets& a = Assets::getInstance();
    for (const auto& [get, region] : getters) {
        const rt::TexturePtr t = (a.*get)();
        // Fatal because t is dereferenced on the next line; the streamed region tells which row
        // broke. Rows after it are then not checked in that run.
        ASSERT_TRUE(t) << region;
        EXPECT_EQ(t->name(), region);
        // Compares pointers, not names: a second call has to return the same object, so callers
        // may compare textures by identity.
        EXPECT_EQ((a.*get)(), t) << region;
    }
    // Each of second and third place shows its own picture.
    EXPECT_EQ(a.getTournamentPanelSilverPlayerTexture()->name(), "tournament_panel/silver_image");
    EXPECT_EQ(a.getTournamentPanelBronzePlayerTexture()->name(), "tournament_panel/bronze_image");
}

// Covers the getters that take a number or a language. Numbers just outside the range must give a
// null texture, and languages must map to a fixed region.
TEST_F(AssetsTest, ParameterisedGettersStayInsideTheirRanges) {
    Assets& a = Assets::getInstance();
    // Slot ids run from 0 to 15. The ids 16 and -1, one step beyond either end, are checked after
    // the loop.
    for (int id = 0; id < 16; ++id) {
        const rt::TexturePtr t = a.getSlotTexture(id);
        ASSERT_TRUE(t) << id;
        EXPECT_EQ(t->name(), std::string("slots/") + Assets::SLOTS_NAME[static_cast<size_t>(id)]);
        EXPECT_EQ(a.getSlotTexture(id), t);
    }
    // The loop takes its expected names from SLOTS_NAME and so cannot notice a change in that
    // table. This literal pins one entry independently.
    EXPECT_EQ(a.getSlotTexture(14)->name(), "slots/cindravo-banner");
    EXPECT_FALSE(a.getSlotTexture(16));
    EXPECT_FALSE(a.getSlotTexture(-1));
    // Places count from 1, unlike slot ids, so 0 is already out of range here, as is 4.
    for (int place = 1; place <= 3; ++place) EXPECT_TRUE(a.getTournamentPanelPlaceTexture(place)) << place;
    EXPECT_FALSE(a.getTournamentPanelPlaceTexture(0));
    EXPECT_FALSE(a.getTournamentPanelPlaceTexture(4));
    // The Russian picture is the one with @2x in its name. "de" stands for a language without a
    // picture of its own and has to get the same region as "en".
    EXPECT_EQ(a.getShopSaleView("ru")->name(), "shop_btn/sale_on_btn@2x");
    EXPECT_EQ(a.getShopSaleView("en")->name(), "shop_btn/sale_on_btn");
    EXPECT_EQ(a.getShopSaleView("de")->name(), "shop_btn/sale_on_btn");
    EXPECT_EQ(a.getSlotListSwitchButtonTexture("en")->name(), "tournament_list/tournament_btn_en");
    EXPECT_EQ(a.getSlotListSwitchButtonTexture("ru")->name(), "tournament_list/tournament_btn_ru");
}

// A failed lookup must not be remembered: the same name is asked for before and after the region
// is added, and the second request has to find it.
TEST_F(AssetsTest, AnUnknownRegionGivesNothingAndIsLookedUpAgainLater) {
    Assets& a = Assets::getInstance();
    EXPECT_FALSE(a.getTexture("windows/not_there"));
    // Adds a 4 by 4 region to an atlas that is already loaded, under exactly the name that has
    // just failed.
    ASSERT_TRUE(a.getAssetStore().getAtlas("TEXTURE_ATLAS_NAME_1")->addRegion("windows/not_there", {0, 0, 4, 4}));
    EXPECT_TRUE(a.getTexture("windows/not_there"));
}

// Frames play in list order, so their names have to ascend; the zero-padded numbers make text
// order equal to frame order.
TEST_F(AssetsTest, FrameSequencesComeInNameOrderAsFreshLists) {
    Assets& a = Assets::getInstance();
    const auto bonus = a.getAnimationTextureBonus();
    ASSERT_EQ(bonus.size(), 8u);
    // The amination spelling is the one used in the atlas and has to match it. Checking the first
    // and last names together with the size of 8 pins both ends of the sequence.
    EXPECT_EQ(bonus.front()->name(), "amination/bonus/BonusButton0001");
    EXPECT_EQ(bonus.back()->name(), "amination/bonus/BonusButton0008");
    const auto load = a.getAnimationLoad();
    ASSERT_EQ(load.size(), 12u);
    // Strictly less, so a frame listed twice fails as well as one out of order. The index starts
    // at 1 because each name is compared with the one before it.
    for (size_t i = 1; i < load.size(); ++i) EXPECT_LT(load[i - 1]->name(), load[i]->name());
    auto again = a.getAnimationLoad();
    again.clear();
    EXPECT_EQ(a.getAnimationLoad().size(), 12u);
}

// Uses the description read counter to tell a real registration from a repeated request: the first
// request of a font raises it by one, the second leaves it unchanged.
TEST_F(AssetsTest, BitmapFontsRegisterOnTheirFirstRequestOnly) {
    Assets& a = Assets::getInstance();
    using FontGetter = std::string (Assets::*)();
    const std::vector<std::pair<FontGetter, const char*>> fonts = {
        {&Assets::getBitmapCoinsFontName, "SEGOE_COINS_FONT"},
        {&Assets::getBitmapTimerFontName, "FONT_TIMER"},
        {&Assets::getBitmapSegoeFontName, "SEGOE_FONT"},
        {&Assets::getBitmapSegoeBoldFontName, "SEGOE_BOLD_FONT"},
        {&Assets::getBitmapSegoeRedStrokeFont, "BOLD_FONT_NAME_RED_STROKE"},
        {&Assets::getBitmapSegoeBlueWithWhiteStrokeFont, "BLUE_FONT_NAME_WHITE_STROKE"},
        {&Assets::getBitmapAGAalenBoldDigitsFont, "AGAALENB_BOLD_DIGITS_FONT_NAME"},
    };
    // Starts from the current value rather than from 0, so reads that happened earlier do not
    // matter.
    size_t reads = a.getFontDescriptionReads();
    for (const auto& [get, name] : fonts) {
        // The font registry is shared by the whole process, so a font left there by an earlier
        // test could hide the first-request path.
        rt::FontRegistry::shared().unregisterFont(name);
        EXPECT_EQ((a.*get)(), name);
        // Raises the expected value along with the check. From a start of 0 the first font has to
        // give 1, its second request still 1, and the next font 2.
        EXPECT_EQ(a.getFontDescriptionReads(), ++reads) << name;
        const auto font = rt::FontRegistry::shared().get(name);
        // Fatal because font is dereferenced on the next line.
        ASSERT_TRUE(font) << name;
        // Guards against a font that is registered but has hardly any characters. The limit also
        // has to hold for the digits font, so it is kept low.
        EXPECT_GT(font->numChars(), 10u) << name;
        EXPECT_EQ((a.*get)(), name);
        EXPECT_EQ(a.getFontDescriptionReads(), reads) << name;
    }
}

TEST_F(AssetsTest, TheOutlineFontsAreKnownByTheirNames) {
    Assets& a = Assets::getInstance();
    EXPECT_EQ(a.getVectorFontSegoeRegularName(), "Segoe UI");
    EXPECT_EQ(a.getVectorFontSegoeBoldName(), "Segoe UI Bold");
    // Each name is resolved with the bold flag that fits it, false here and true for the bold
    // name, and the font found has to report the same weight.
    const auto regular = rt::OutlineFontRegistry::shared().resolve(a.getVectorFontSegoeRegularName(), false);
    const auto bold = rt::OutlineFontRegistry::shared().resolve(a.getVectorFontSegoeBoldName(), true);
    // Both fonts are checked fatally before isBold is called through them.
    ASSERT_TRUE(regular.font);
    ASSERT_TRUE(bold.font);
    EXPECT_FALSE(regular.font->isBold());
    EXPECT_TRUE(bold.font->isBold());
}

// Plays everything once while unmuted and compares the recorder's full list, so a missing,
// repeated or misordered play fails.
TEST_F(AssetsTest, SoundsPlayOnceWhileNotMutedAndOnlyForTheirNumbers) {
    Assets& a = Assets::getInstance();
    a.playBonusSound();
    a.playWheelWinSound();
    // Runs one step past both ends on purpose: only 1 to 4 have a sound, so the calls with 0 and 5
    // must leave no entry in the list below.
    for (int n = 0; n <= 5; ++n) a.playWheelMoveSound(n);
    // Leaves no entry in the expected list even though the sound is on.
    a.playClickSound();
    EXPECT_EQ(recorder->playedNames(), (std::vector<std::string>{"bonus", "wheel_win", "wheel_move_1", "wheel_move_2",
                                                                 "wheel_move_3", "wheel_move_4"}));
    // Plays overlap: nothing was stopped.
    EXPECT_TRUE(recorder->entries(rt::SoundRecorder::Kind::Stop).empty());
    // The lengths come from the decoded files.
    EXPECT_NEAR(mixer.sounds().find("bonus")->durationMs, 600, 1);
    // The tolerance of 1 ms allows for a file length that is not a whole number of milliseconds.
    EXPECT_NEAR(mixer.sounds().find("wheel_move_3")->durationMs, 45, 1);
}

// Follows one switch to muted and back, checking at each step the flag, the mixer volume and the
// stored value, which have to change together.
TEST_F(AssetsTest, MuteSwitchSetsTheGlobalVolumeStoresItAndSilencesThePlays) {
    Assets& a = Assets::getInstance();
    // The storage folder is new, so this is the state without a stored volume: not muted, at full
    // volume.
    EXPECT_FALSE(a.getMute());
    EXPECT_DOUBLE_EQ(mixer.volume(), 1);
    a.setMute(true);
    EXPECT_TRUE(a.getMute());
    EXPECT_DOUBLE_EQ(mixer.volume(), 0);
    // The fallback of -1 keeps a stored 0 apart from a value that is absent or not a number; with
    // a fallback of 0 the check would pass even if nothing had been saved.
    EXPECT_EQ(LocalDataManager::load(LocalDataManager::KEY_SOUND_VOLUME).asInt(-1), 0);
    a.playBonusSound();
    a.playWheelMoveSound(2);
    a.playClickSound();
    // Muted plays must not reach the recorder at all; sounds started at volume 0 would be counted
    // here.
    EXPECT_EQ(recorder->playCount(), 0u);
    a.setMute(false);
    EXPECT_DOUBLE_EQ(mixer.volume(), 1);
    EXPECT_EQ(LocalDataManager::load(LocalDataManager::KEY_SOUND_VOLUME).asInt(-1), 1);
    a.playBonusSound();
    // Exactly one, so the bonus play requested while muted is dropped and not delivered after
    // unmuting.
    EXPECT_EQ(recorder->playCount("bonus"), 1u);
}

// Builds the registry anew for each stored value and checks how it starts. Only the number 0 means
// muted; an absent value or the text "0" starts with the sound on.
TEST_F(AssetsTest, TheStoredVolumeDecidesWhetherTheRegistryStartsMuted) {
    struct Case {
        const char* name;
        // An empty optional means that nothing is saved for the case, which differs from saving
        // some default.
        std::optional<rt::Value> stored;
        bool muted;
    };
    const std::vector<Case> cases = {
        {"stored 0", rt::Value(static_cast<int32_t>(0)), true},
        {"stored 1", rt::Value(static_cast<int32_t>(1)), false},
        {"nothing stored", std::nullopt, false},
        {"not a number", rt::Value("0"), false},
    };
    for (const Case& c : cases) {
        // The stored volume matters when the instance is created, so the old instance has to go
        // before the next case. The order is: drop the instance, reset the storage, choose a
        // folder, save the value, then call getInstance.
        Assets::destroyInstance();
        LocalDataManager::resetForTests();
        // Each case gets a folder named after it, so a value saved by one case cannot be found by
        // the next, and above all not by the case where nothing is stored.
        ASSERT_TRUE(LocalDataManager::setStorageDirectory(root / ("storage-" + std::string(c.name))));
        if (c.stored) LocalDataManager::save(LocalDataManager::KEY_SOUND_VOLUME, *c.stored);
        // Neither 0 nor 1, so the expected volume can only come from getInstance setting it and
        // not from a value left over from the previous case.
        mixer.setVolume(0.5);
        EXPECT_EQ(Assets::getInstance().getMute(), c.muted) << c.name;
        EXPECT_DOUBLE_EQ(mixer.volume(), c.muted ? 0 : 1) << c.name;
    }
}

// Spoils two sound files and adds a bad index row. The registry must still come up complete, stay
// silent for the two broken sounds and keep playing the intact one.
TEST_F(AssetsTest, UnreadableOrUndecodableSoundsAreRegisteredEmptyAndPlayNothing) {
    const fs::path package = copyOfPackage();
    // Covers the file that cannot be read; the overwritten hourly_bonus.wav below covers one that
    // can be read but not decoded.
    fs::remove(package / "media" / "sounds" / "wheel_win.wav");
    {
        // The inner braces close the stream, so the content is on disk before the registry reads
        // it. The file is called hourly_bonus although the sound is registered as bonus.
        std::ofstream broken(package / "media" / "sounds" / "hourly_bonus.wav", std::ios::binary | std::ios::trunc);
        broken << "RIFF\x10\0\0\0WAVEjunk";
    }
    // An index row that points out of the sound folder is not followed.
    {
        std::ofstream index(package / "media" / "sounds" / "sounds.tsv", std::ios::app);
        // The row uses the index layout of name, named file and real file, separated by tabs. It
        // names a sound that is played below, so the test also shows that a refused row does not
        // cost wheel_move_1 its sound.
        index << "wheel_move_1\tmedia/sounds/wheel_move1.mp3\t../../../etc/passwd\n";
    }
    // Has to start before the instance is created, because the messages about bad files are
    // written while loading.
    testsupport::TraceCapture trace;
    Assets::setInstallDirectory(package);
    Assets& a = Assets::getInstance();
    // Still six: the two broken sounds keep their entries, merely without anything to play.
    EXPECT_EQ(mixer.sounds().size(), 6u);
    a.playBonusSound();
    a.playWheelWinSound();
    a.playWheelMoveSound(1);
    // Three plays were requested and one arrives. The bonus and wheel_win calls do nothing, and
    // they do not fail either.
    EXPECT_EQ(recorder->playedNames(), (std::vector<std::string>{"wheel_move_1"}));
    EXPECT_TRUE(trace.contains("hourly_bonus.wav could not be decoded"));
    EXPECT_TRUE(trace.contains("wheel_win.wav could not be read"));
}

// Removing one atlas description must not stop the registry from loading: the loss is reported by
// atlas name, two atlases remain, and regions in them can still be fetched.
TEST_F(AssetsTest, AMissingAtlasIsReportedAndItsRegionsGiveNothing) {
    const fs::path package = copyOfPackage();
    fs::remove(package / "media" / "graphics" / "atlas1.xml");
    // Opened before getInstance so that the report made during loading is caught.
    testsupport::TraceCapture trace;
    Assets::setInstallDirectory(package);
    Assets& a = Assets::getInstance();
    EXPECT_TRUE(trace.contains("TEXTURE_ATLAS_NAME_1"));
    EXPECT_EQ(a.getAssetStore().atlasNames().size(), 2u);
    EXPECT_TRUE(a.getCoinsBackgroundBitmap());
    // Looking up an unknown name with an atlas missing still ends in a null texture.
    EXPECT_FALSE(a.getTexture("no/such/region"));
}

// A directory given through Settings replaces the one that the fixture has set.
TEST_F(AssetsTest, SettingsNameTheResourceDirectory) {
    testsupport::TraceCapture trace;
    rt::Settings settings;
    settings.set(Assets::SETTING_RESOURCES_DIR, (root / "elsewhere").string());
    // Comes before the first getInstance of this test, so the instance is created with the
    // configured directory.
    Assets::configure(settings);
    EXPECT_EQ(Assets::getInstance().getInstallDirectory(), root / "elsewhere");
    // The path is put together from the directory and a fixed file name. It is returned even
    // though no such file exists.
    EXPECT_EQ(Assets::getInstance().getNotificationSoundFile(), (root / "elsewhere" / "push_sound.mp3").string());
    // The elsewhere folder is never created, so this also shows that the registry can be built
    // without resources and then gives null textures.
    EXPECT_FALSE(Assets::getInstance().getCoinsBackgroundBitmap());
}

// The readers behind the sound registry, on rows and files a damaged package may hold.
TEST(SoundFileReaders, TheIndexKeepsOnlyFilesInsideTheSoundFolder) {
    // The result maps the second column to the third; further columns, as in row a, are ignored.
    // Row b starts outside the folder, c starts inside but climbs out through "..", d is absolute
    // and e has no third column, so these four are dropped. Row f shows that a subfolder is
    // accepted and that the last row needs no line end.
    const auto files = Assets::parseSoundIndex(
        "# comment\nname\tnamed_file\tfile\n"
        "a\tmedia/sounds/a.mp3\tmedia/sounds/a.wav\tarpeggio\t440\r\n"
        "b\tmedia/sounds/b.mp3\t../media/sounds/b.wav\n"
        "c\tmedia/sounds/c.mp3\tmedia/sounds/../../c.wav\n"
        "d\tmedia/sounds/d.mp3\t/media/sounds/d.wav\n"
        "e\tmedia/sounds/e.mp3\n"
        "f\tmedia/sounds/f.mp3\tmedia/sounds/sub/f.wav");
    // Comparing the whole map also proves that neither the comment line nor the heading row left
    // an entry.
    EXPECT_EQ(files, (std::map<std::string, std::string>{{"media/sounds/a.mp3", "media/sounds/a.wav"},
                                                         {"media/sounds/f.mp3", "media/sounds/sub/f.wav"}}));
}

// Builds small WAV files byte by byte, so each case differs from a well-formed one in a single
// respect.
TEST(SoundFileReaders, AWavLengthComesFromItsFormatAndDataChunks) {
    // Writes a number with its lowest byte first, as WAV requires: 1000 is 0x3E8 and becomes E8 03
    // 00 00.
    const auto le32 = [](uint32_t v) {
        // The list of characters keeps zero bytes, at which a string built from a plain literal
        // would end. The casts are required because braces do not allow narrowing.
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    // 16-bit mono at 1000 Hz: 2000 bytes a second.
    const auto fmt = [&](uint16_t format) {
        // The chunk body is 16 bytes: format, 1 channel, 1000 samples a second, 2000 bytes a
        // second, 2 bytes per frame and 16 bits per sample. Only the low byte of format is
        // written, so the lambda is good for values up to 255.
        return "fmt " + le32(16) + std::string{static_cast<char>(format), 0, 1, 0} + le32(1000) + le32(2000) +
               std::string{2, 0, 16, 0};
    };
    const auto wav = [&](const std::string& chunks) {
        // The size field counts what follows it, which is the four letters of WAVE plus the
        // chunks.
        return "RIFF" + le32(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
    };
    struct Case {
        const char* name;
        std::string bytes;
        // Expected length in milliseconds; no value means that the file has to be refused.
        std::optional<double> ms;
    };
    // Length is data bytes divided by 2000 a second: 200 bytes give 100 ms and 20 give 10 ms. The
    // LIST chunk of 3 bytes is followed by one padding byte that must be skipped, or the next
    // chunk would be read one byte too early. The cut-off case announces 4000 bytes but holds 400,
    // and the bytes present count, giving 200 ms.
    const Case cases[] = {
        {"plain", wav(fmt(1) + "data" + le32(200) + std::string(200, '\0')), 100.0},
        {"odd chunk padded",
         wav("LIST" + le32(3) + "abc" + std::string(1, '\0') + fmt(1) + "data" + le32(20) + std::string(20, '\0')),
         10.0},
        {"data cut off", wav(fmt(1) + "data" + le32(4000) + std::string(400, '\0')), 200.0},
        {"not PCM", wav(fmt(3) + "data" + le32(200) + std::string(200, '\0')), std::nullopt},
        {"no data", wav(fmt(1)), std::nullopt},
        {"no format", wav("data" + le32(2) + "ab"), std::nullopt},
        {"not RIFF", "RIFX" + le32(4) + "WAVE", std::nullopt},
        {"short", "RIFF", std::nullopt},
    };
    // Compares exactly, without a tolerance, which works because the expected lengths are whole
    // numbers that a double holds exactly. An empty optional equals only another empty one, so
    // refusals are checked by the same line.
    for (const Case& c : cases) EXPECT_EQ(Assets::wavDurationMs(c.bytes), c.ms) << c.name;
}

}  // namespace
