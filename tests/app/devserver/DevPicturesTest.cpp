// The pictures the dev server's own fixtures name: served in the format each name asks for,
// made here; any other path under /static/ is not found.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>

#include "devserver/DevPictures.h"
#include "runtime/display/PictureCodec.h"
#include "tests/app/devserver/DevServerHarness.h"

namespace devtest {
namespace {

class DevPicturesTest : public DevServerTest {
protected:
    HttpExchange get(const std::string& path) {
        return exchange("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    }
};

TEST_F(DevPicturesTest, EveryPictureTheFixturesNameIsServedInItsFormat) {
    const auto& paths = server->pictures().paths();
    ASSERT_GE(paths.size(), 11u) << "three news pictures and eight avatars";
    size_t jpeg = 0, gif = 0;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const HttpExchange x = get(path);
        ASSERT_EQ(x.status(), 200);
        const std::string body = x.body();
        const auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(body.data()), body.size());
        const bool avatar = path.rfind("/static/avatars/", 0) == 0;
        const auto format = rt::PictureCodec::sniff(bytes);
        const std::string type = x.header("content-type");
        if (path.ends_with(".jpg")) {
            EXPECT_EQ(format, rt::PictureCodec::Format::Jpeg);
            EXPECT_EQ(type, "image/jpeg");
            ++jpeg;
        } else if (path.ends_with(".gif")) {
            EXPECT_EQ(format, rt::PictureCodec::Format::Gif);
            EXPECT_EQ(type, "image/gif");
            ++gif;
        } else {
            EXPECT_EQ(format, rt::PictureCodec::Format::Png);
            EXPECT_EQ(type, "image/png");
        }
        std::string error;
        const auto picture = rt::PictureCodec::decode(bytes, {}, &error);
        ASSERT_TRUE(picture) << error;
        EXPECT_EQ(picture->width(), avatar ? 128 : 480);
        EXPECT_EQ(picture->height(), avatar ? 128 : 240);
    }
    EXPECT_GT(jpeg, 0u);
    EXPECT_GT(gif, 0u);
    // The same path gives the same picture; pictures of different names differ.
    EXPECT_EQ(get("/static/news/ostravin.png").body(), get("/static/news/ostravin.png").body());
    EXPECT_NE(get("/static/avatars/avatar_1.png").body(), get("/static/avatars/avatar_4.png").body());
}

TEST(DevAvatars, AnAvatarShowsAHeadAndShouldersOverItsNamesPicture) {
    constexpr int side = devserver::DevPictures::AVATAR_SIDE;
    for (const char* name : {"/static/avatars/avatar_1.png", "/static/avatars/avatar_2.jpg", "/x"}) {
        SCOPED_TRACE(name);
        const rt::Bitmap avatar = devserver::DevPictures::avatar(name, side);
        const rt::Bitmap ground = devserver::DevPictures::picture(name, side, side);
        ASSERT_EQ(avatar.width(), side);
        ASSERT_EQ(avatar.height(), side);
        const uint32_t face = avatar.pixel(side / 2, side * 38 / 100);
        // The head's middle and the chest are the figure's one colour, standing out of the ground.
        EXPECT_EQ(avatar.pixel(side / 2, side * 90 / 100), face);
        EXPECT_NE(face, ground.pixel(side / 2, side * 38 / 100));
        // The corners and the neck's sides show the name's picture itself.
        for (const auto& [x, y] : {std::pair{1, 1}, std::pair{side - 2, 1}, std::pair{side / 8, side * 55 / 100}})
            EXPECT_EQ(avatar.pixel(x, y), ground.pixel(x, y)) << x << "," << y;
    }
}

TEST_F(DevPicturesTest, PathsTheFixturesDoNotNameAreNotFound) {
    for (const char* path :
         {"/static/news/unknown.png", "/static/avatars/avatar_1.jpg", "/static/../slots/x", "/static/"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(get(path).status(), 404);
    }
}

}  // namespace
}  // namespace devtest
