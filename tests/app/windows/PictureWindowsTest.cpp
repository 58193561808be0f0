// The download window's progress, the news window's picture and action, the game-services
// window, and the picture loader's caps.
#include <gtest/gtest.h>

#include "app/view/elements/WebPictureLoader.h"
#include "app/view/windows/LoadSlotWindow.h"
#include "app/view/windows/NewsWindow.h"
#include "app/view/windows/native/rating/IRatingManager.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/PictureCodec.h"
#include "runtime/display/Quad.h"
#include "runtime/net/HttpClient.h"
#include "tests/app/windows/FriendsWorld.h"
#include "tests/app/windows/WindowsWorld.h"
#include "tests/support/LoopbackHttpServer.h"

namespace windowstest {
namespace {

using friendstest::png;

// Replaces the base fixture's manager with one that has an HTTP client, and serves the pictures
// from a local server. Client and server share the fixture's loop, so pumping it moves both sides
// and no request advances until a test does that.
class PictureWindowsTest : public WindowsTest {
protected:
    rt::HttpClient http{loop};
    testsupport::LoopbackHttpServer pictures{loop.io()};

    void SetUp() override {
        WindowsTest::SetUp();
        // The old manager is gone before the new one is built on the same layers and the same
        // view.
        manager.reset();
        app::WindowsManager::Environment env;
        env.http = &http;
        env.loop = &loop;
        env.mailManager = mail;
        manager = std::make_unique<app::WindowsManager>(nullptr, windowsLayer, mainLayer, view, *controller, env);
    }
    app::LoadSlotWindow& download(int id = 7) {
        auto* w = dynamic_cast<app::LoadSlotWindow*>(manager->createSlotLoadWindow(starts, id));
        EXPECT_NE(w, nullptr);
        return *w;
    }
    app::NewsWindow& news(const std::string& image, const std::string& action = "shop", rt::Value entry = {}) {
        // Opens a single news entry, so the last window in the manager's list is the one just
        // made.
        manager->createNewsWindows({app::News("n1", app::LinkAction(action), "Go", image, "Body", "Title", entry)},
                                   nullptr);
        return *dynamic_cast<app::NewsWindow*>(manager->windows().back());
    }
    double progressWidth() {
        return std::dynamic_pointer_cast<rt::Quad>(manager->getTopWindow()->getWindowClip()->getChildByName("progress"))
            ->quadWidth();
    }
};

// "100%" stands only for a complete download, whose window no longer asks to wait.
TEST_F(PictureWindowsTest, DownloadPercentagesAreRoundedAndOneHundredOnlyWhenComplete) {
    struct Case {
        double loaded, total;
        const char* percent;
        bool complete;
    };
    // 1 of 3 rounds down to 33 and 2 of 3 up to 67. 199 of 200 is 99.5, which would round to 100
    // but is held at 99 because the download is not complete. 150 of 100 counts as complete and
    // stays at 100.
    for (const Case& c :
         {Case{50, 100, "50%", false}, Case{1, 3, "33%", false}, Case{2, 3, "67%", false}, Case{199, 200, "99%", false},
          Case{999, 1000, "99%", false}, Case{100, 100, "100%", true}, Case{150, 100, "100%", true}}) {
        app::LoadSlotWindow& w = download();
        // The banner's width is the full length of the progress bar.
        const double banner = w.getWindowClip()->getChildByName("banner")->width();
        w.onLoad(c.loaded, c.total);
        EXPECT_EQ(textOf("percent"), c.percent) << c.loaded << "/" << c.total;
        // The bar follows the exact fraction, not the rounded text: at 199 of 200 it covers 99.5%
        // of the banner while the text says 99%. Above the total it stops at the full width.
        EXPECT_NEAR(progressWidth(), banner * std::min(1.0, c.loaded / c.total), 1e-9);
        EXPECT_EQ(w.isCompleteLoad(), c.complete);
        EXPECT_EQ(shown("cross"), c.complete);
        EXPECT_EQ(shown("title"), !c.complete) << "the loading prompt";
        w.closeWindow();
    }
}

TEST_F(PictureWindowsTest, AFailureFirstShowsTheErrorLookAndClosingReportsNotStored) {
    app::LoadSlotWindow& w = download(9);
    EXPECT_EQ(textOf("title"), "Please wait. Loading");
    EXPECT_FALSE(shown("cross"));
    // Zero loaded of a zero total is how a failed download is reported.
    w.onLoad(0, 0);
    EXPECT_TRUE(w.isErrorLoad());
    EXPECT_EQ(textOf("title"), "An error has occurred. Try again");
    EXPECT_EQ(textOf("percent"), "0%");
    EXPECT_EQ(labelOf("play"), "Repeat");
    settle();
    tapPart("cross");
    // The report carries the slot's id and a flag for whether it is stored, here 0, and it has
    // gone out once the window is closed.
    EXPECT_TRUE(view.has("onSlotDownloadStateChange 9 0"));
    manager->doBackButtonRules();  // no window left; nothing happens
}

TEST_F(PictureWindowsTest, AFailureAfterCompletionSwitchesToTheErrorLookAndReportsNotStored) {
    app::LoadSlotWindow& w = download(4);
    w.onLoad(100, 100);
    EXPECT_EQ(labelOf("play"), "Play");
    // The failure arrives after the window has already switched to "Play", and it must take that
    // back: the later state wins.
    w.onLoad(0, 0);
    EXPECT_EQ(textOf("title"), "An error has occurred. Try again");
    EXPECT_TRUE(shown("title"));
    EXPECT_EQ(labelOf("play"), "Repeat");
    settle();
    manager->doBackButtonRules();
    ASSERT_EQ(manager->windows().size(), 1u);  // the back key does nothing
    tapPart("cross");
    EXPECT_TRUE(view.has("onSlotDownloadStateChange 4 0"));
    // Completion alone reports nothing. The flag is sent on closing, and by then the failure has
    // replaced the success.
    EXPECT_FALSE(view.has("onSlotDownloadStateChange 4 1"));
}

TEST_F(PictureWindowsTest, PlayAfterCompletionStartsTheSlotAndReportsItStored) {
    app::LoadSlotWindow& w = download(5);
    w.onLoad(10, 10);
    settle();
    tapPart("play");
    // The order matters here: the slot is started first and reported as stored after that.
    EXPECT_EQ(view.only({"goToSlot", "onSlotDownloadStateChange"}),
              (std::vector<std::string>{"goToSlot 5", "onSlotDownloadStateChange 5 1"}));
    EXPECT_TRUE(manager->windows().empty());
}

TEST_F(PictureWindowsTest, ANewsPictureIsFittedIntoItsBoxAndTheSpinnerGoes) {
    pictures.setHandler([](const testsupport::HttpRecord& r) {
        // One handler serves both sizes, chosen by the path of the request.
        return testsupport::HttpReply::text(200, r.target == "/wide.png" ? png(400, 100) : png(100, 100));
    });
    app::NewsWindow& wide = news(pictures.url("/wide.png"));
    // The loop has not run since the window opened, so the picture cannot have arrived yet.
    EXPECT_TRUE(wide.isLoadingPicture());
    ASSERT_TRUE(pump([&] { return !wide.isLoadingPicture(); }));
    // The width of 400 is halved to fit 200, and the height follows from 100 to 50, so the
    // proportions are kept.
    EXPECT_DOUBLE_EQ(wide.getPicture()->width(), 200);
    EXPECT_DOUBLE_EQ(wide.getPicture()->height(), 50);
    EXPECT_TRUE(wide.getPicture()->visible());
    EXPECT_TRUE(sent("win_message_auto_show"));
    wide.closeWindow();
    app::NewsWindow& square = news(pictures.url("/square.png"));
    ASSERT_TRUE(pump([&] { return !square.isLoadingPicture(); }));
    // This picture already fits and keeps its size; it is not enlarged to fill the box.
    EXPECT_DOUBLE_EQ(square.getPicture()->width(), 100);
    EXPECT_DOUBLE_EQ(square.getPicture()->height(), 100);
}

// Each format decodes, to the size of the window's box rather than its own; a file cut short
// shows the default picture.
TEST_F(PictureWindowsTest, NewsPicturesInEachFormatDecodeToTheirBox) {
    const rt::Bitmap big(1000, 600, 0xFF3366CC);
    const std::vector<uint8_t> jpeg = rt::PictureCodec::encodeJpeg(big);
    const std::vector<uint8_t> gif = rt::PictureCodec::encodeGif(big);
    const std::vector<uint8_t> pngBytes = big.encodePng();
    struct Case {
        const char* path;
        std::string body;
        bool picture;
    };
    // The JPEG loses its second half and the GIF just its final byte, the trailer that ends a GIF
    // stream. Both must fall back to the default picture and not show a partly decoded one.
    const Case cases[] = {
        {"/big.png", std::string(pngBytes.begin(), pngBytes.end()), true},
        {"/big.jpg", std::string(jpeg.begin(), jpeg.end()), true},
        {"/big.gif", std::string(gif.begin(), gif.end()), true},
        {"/cut.jpg", std::string(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2)), false},
        {"/cut.gif", std::string(gif.begin(), gif.end() - 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The handler is set anew for each case, so the body served always belongs to the path
        // asked for.
        pictures.setHandler([&](const testsupport::HttpRecord&) { return testsupport::HttpReply::text(200, c.body); });
        app::NewsWindow& w = news(pictures.url(c.path));
        ASSERT_TRUE(pump([&] { return !w.isLoadingPicture(); }));
        const rt::TexturePtr shown = w.getPicture()->texture();
        if (c.picture) {
            ASSERT_NE(shown, app::Assets::getInstance().getDefaultNewsTexture());
            // 1000 by 600 is scaled by 0.2, which gives 200 by 120. The texture itself has that
            // size, so the large picture is not kept and merely drawn smaller.
            EXPECT_EQ(shown->width(), 200) << "decoded to the box, not at 1000 x 600";
            EXPECT_EQ(shown->height(), 120);
        } else {
            EXPECT_EQ(shown, app::Assets::getInstance().getDefaultNewsTexture());
        }
        w.closeWindow();
        loop.advance(1);
    }
}

TEST_F(PictureWindowsTest, FourFailedLoadsShowTheDefaultPicture) {
    pictures.setHandler([](const testsupport::HttpRecord&) { return testsupport::HttpReply::text(500, "no"); });
    app::NewsWindow& w = news(pictures.url("/broken.png"));
    ASSERT_TRUE(pump([&] { return !w.isLoadingPicture(); }));
    // One first request and three repeats, after which the window stops loading.
    EXPECT_EQ(pictures.requests().size(), 4u);
    EXPECT_EQ(w.getPicture()->texture(), app::Assets::getInstance().getDefaultNewsTexture());
}

TEST_F(PictureWindowsTest, AddressesThatAreNotWebAddressesAreNeverAskedFor) {
    app::NewsWindow& w = news("file:///etc/passwd");
    ASSERT_TRUE(pump([&] { return !w.isLoadingPicture(); }));
    // The load still has to end, with the default picture in place, though no request reaches the
    // server.
    EXPECT_TRUE(pictures.requests().empty());
    EXPECT_EQ(w.getPicture()->texture(), app::Assets::getInstance().getDefaultNewsTexture());
}

TEST_F(PictureWindowsTest, TheLoaderRefusesHugeBodiesAndPicturesBeforeDecoding) {
    std::string header = png(1, 1);
    // A PNG header that claims 5000 by 10 is refused from its header alone.
    header[16] = 0;
    // In a PNG the width is a big-endian number at bytes 16 to 19, after the signature and the
    // header chunk's length and type. 0x00001388 is 5000; the height bytes are not touched, so the
    // height stays 1.
    header[17] = 0;
    header[18] = 0x13;
    header[19] = static_cast<char>(0x88);
    EXPECT_EQ(app::WebPictureLoader::pngSize(header), std::make_pair(5000u, 1u));
    EXPECT_EQ(app::WebPictureLoader::decode(header), nullptr);
    // The text begins like a GIF but holds no picture, so the signature alone is not enough.
    EXPECT_EQ(app::WebPictureLoader::decode("GIF89a not a png at all........"), nullptr);
    // An ordinary small picture decodes, which shows that the refusals above are not the answer to
    // everything.
    EXPECT_NE(app::WebPictureLoader::decode(png(3, 2)), nullptr);

    pictures.setHandler([](const testsupport::HttpRecord&) {
        // The body is ten bytes over the limit.
        return testsupport::HttpReply::text(200, std::string(app::WebPictureLoader::MAX_BYTES + 10, 'x'));
    });
    app::WebPictureLoader loader(&http, &loop);
    std::string outcome;
    // Each callback leaves its own word, so the test can tell an error from the second callback,
    // and the empty text means that none has run yet.
    loader.load(pictures.url("/big"), {[&](rt::TexturePtr) { outcome = "picture"; }, [&] { outcome = "not"; },
                                       [&](const std::string&) { outcome = "error"; }});
    ASSERT_TRUE(pump([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, "error");
}

TEST_F(PictureWindowsTest, TheActionButtonSendsItsEventRunsTheActionAndCloses) {
    // The picture is never found, which must not keep the button from working.
    pictures.setHandler([](const testsupport::HttpRecord&) { return testsupport::HttpReply::text(404, ""); });
    const rt::Value entry = rt::Value::makeMap({{"slot_id", rt::Value("99")}});
    news(pictures.url("/x.png"), "slot", entry);
    settle();
    tapPart("action");
    // The event's name is a fixed beginning followed by the action's name, as the second action
    // below shows too.
    EXPECT_TRUE(sent("win_message_btnslot"));
    EXPECT_TRUE(view.has("goToSlot -1"));  // names no machine: the view starts nothing
    EXPECT_TRUE(manager->windows().empty());
    news(pictures.url("/x.png"), "view_only_wheel");
    settle();
    tapPart("action");
    EXPECT_TRUE(sent("win_message_btnview_only_wheel"));
    EXPECT_TRUE(manager->windows().empty());
    news(pictures.url("/x.png"));
    settle();
    tapPart("cross");
    // The cross runs no action and reports an event of its own.
    EXPECT_TRUE(sent("win_message_cancel_btn"));
}

TEST_F(PictureWindowsTest, ThreeNewsOpenOverOnePictureTheLastOnTop) {
    manager->createNewsWindows({app::News("1", app::LinkAction("shop"), "a", "", "t1", "T1", {}),
                                app::News("2", app::LinkAction("shop"), "b", "", "t2", "T2", {}),
                                app::News("3", app::LinkAction("shop"), "c", "", "t3", "T3", {})},
                               nullptr);
    ASSERT_EQ(manager->windows().size(), 3u);
    EXPECT_EQ(textOf("title"), "T3");
    // The view is prepared once for the whole batch, not once for each window.
    EXPECT_EQ(view.count("preparingToScreen"), 1u);
    manager->getTopWindow()->closeWindow();
    // Closing the top window uncovers the one before it in the list.
    EXPECT_EQ(textOf("title"), "T2");
}

// Records the calls of the two buttons in the order they come; the other methods do nothing.
class RecordingRating : public app::IRatingManager {
public:
    std::vector<std::string> calls;
    std::optional<std::string> getGameLeaderBoardName(int32_t id) const override {
        return "board" + std::to_string(id);
    }
    void showAchievements() override { calls.push_back("achievements"); }
    void showLeaderBoard(const std::optional<std::string>& id) override {
        // A missing board name is recorded as "-", so it would show up in the list and not look
        // like an empty name.
        calls.push_back("board " + id.value_or("-"));
    }
    void addScore(int32_t, uint32_t) override {}
    void signIn(std::function<void(const std::optional<std::string>&)>, std::function<void()>) override {}
    void incrementalAchievement(const app::Achievement*, int32_t) override {}
    void setSetAchievementHistory(const app::Achievement*, int32_t) override {}
};

TEST_F(PictureWindowsTest, TheGameServicesButtonsReachTheRatingManagerAndClose) {
    RecordingRating rating;
    // The id -1 gives the name "board-1", which the recorder writes down as "board board-1".
    manager->createGameCenterWindow(&rating, rating.getGameLeaderBoardName(-1));
    EXPECT_EQ(labelOf("achievements"), "Achievements");
    EXPECT_EQ(labelOf("leaderboard"), "Leaderboard");
    settle();
    tapPart("leaderboard");
    // This window is given board 12, but the achievements button is tapped, so that board must not
    // appear among the calls.
    manager->createGameCenterWindow(&rating, rating.getGameLeaderBoardName(12));
    settle();
    tapPart("achievements");
    // Without a rating manager the tap has nothing to call, yet it must still close the window.
    // That is why three taps leave just two calls.
    manager->createGameCenterWindow(nullptr, std::nullopt);
    settle();
    tapPart("leaderboard");
    EXPECT_EQ(rating.calls, (std::vector<std::string>{"board board-1", "achievements"}));
    EXPECT_TRUE(manager->windows().empty());
    EXPECT_TRUE(events().empty());
}

}  // namespace
}  // namespace windowstest
