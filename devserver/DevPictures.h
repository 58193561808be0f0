#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>

#include "devserver/Fixtures.h"
#include "runtime/display/Bitmap.h"

namespace devserver {

// The pictures that the fixtures name under "/static/" (news pictures, avatars), made here from
// each one's own name, in the format its name ends with (".png", ".jpg", ".gif"), so that the
// client's picture path runs against the dev server with pictures of our own. Any other path
// is not one of them.
class DevPictures {
public:
    struct Picture {
        std::string contentType;
        std::string body;
    };
    static constexpr int AVATAR_SIDE = 128;
    static constexpr int NEWS_WIDTH = 480;
    static constexpr int NEWS_HEIGHT = 240;

    explicit DevPictures(const Fixtures& fixtures);

    // The picture at a path the fixtures name ("/static/news/sale.jpg"), made at its first ask.
    std::optional<Picture> serve(const std::string& path);
    const std::set<std::string>& paths() const { return paths_; }

    // The picture of a name: a diagonal blend of two colours taken from the name, with bands
    // across it, so that each picture looks its own.
    static rt::Bitmap picture(const std::string& name, int width, int height);
    // An avatar of a name: that picture with a person's head and shoulders over it, in a colour
    // taken from the name.
    static rt::Bitmap avatar(const std::string& name, int side);

private:
    std::set<std::string> paths_;
    std::map<std::string, Picture> made_;
};

}  // namespace devserver
