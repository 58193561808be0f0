#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "runtime/automation/AutomationChannel.h"
#include "runtime/value/Value.h"

namespace app {
class Velmorin;
}  // namespace app

namespace rt {
class ClipNode;
class DisplayObject;
}  // namespace rt

namespace client {

// The automation commands on the two display lists: "tree", "tap", "press", "release", "type",
// "back" and "snapshot". A path names nodes by name from the layer's root, joined by "/"; the root's own
// name may lead it, and a node without a name is "#" and its index among its parent's children.
// Touches are handled at once, so the answer comes after everything the touch set off.
// Snapshots are written only as new files inside the snapshot directory. Made before the
// application object (the channel answers from the client's start), every command is refused
// until attach() gives it one.
class DisplayAutomation {
public:
    // Why a command that needs the application object is refused before it exists.
    static constexpr const char* STILL_LOADING = "the application is still loading";

    explicit DisplayAutomation(std::filesystem::path snapshotDir) : mSnapshotDir(std::move(snapshotDir)) {}
    DisplayAutomation(app::Velmorin& application, std::filesystem::path snapshotDir)
        : mApplication(&application), mSnapshotDir(std::move(snapshotDir)) {}

    void attach(app::Velmorin& application) { mApplication = &application; }
    void registerCommands(rt::AutomationChannel& channel);

    rt::Value tree(const std::string& layer) const;
    // The node at the path, or null with the reason.
    rt::DisplayObject* findGpu(const std::string& path, std::string* why) const;
    rt::ClipNode* findClassic(const std::string& path, std::string* why) const;

private:
    struct Press {
        std::string layer;
        std::string path;
        double x = 0;
        double y = 0;
    };
    // The point a finger would touch on the node, after checking that the node is shown and
    // takes touches there.
    void touchPoint(const std::string& layer, const std::string& path, double& x, double& y) const;
    void down(const std::string& layer, double x, double y);
    void up(const std::string& layer, double x, double y);
    // The application object; a refusal while there is none yet.
    app::Velmorin& application() const;

    app::Velmorin* mApplication = nullptr;
    std::filesystem::path mSnapshotDir;
    std::optional<Press> mPress;
};

}  // namespace client
