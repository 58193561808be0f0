/*
 * Turns commands from an automation channel into touches, typed text, key presses and pictures on
 * the running application. A path such as "menu/#2" is resolved by walk(), through findGpu() or
 * findClassic(), touchPoint() checks the node and yields its centre, and down() and up() deliver
 * the touch to the chosen layer. A command that cannot be carried out throws a Refusal whose text
 * gives the reason. mPress carries a held touch from "press" to "release", and "tap" and "press"
 * refuse while it is set.
 */
#include "client/DisplayAutomation.h"

#include <cmath>
#include <vector>

#include "app/view/MainPanelView.h"
#include "app/view/Velmorin.h"
#include "app/view/layouts/LayoutsManager.h"
#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipNode.h"
#include "runtime/clip/ClipStage.h"
#include "runtime/core/RegularFile.h"
#include "runtime/core/Stage.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/DisplayStage.h"
#include "runtime/display/DisplayTreeDump.h"
#include "runtime/display/DrawListRasterizer.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/display/Renderer.h"
#include "runtime/kit/Button.h"
#include "runtime/kit/TextInput.h"

namespace client {

using rt::Value;
using Refusal = rt::AutomationChannel::CommandError;

namespace {

// down() and up() must pass the same id, or the release would not end the touch that was begun.
constexpr int kTouchId = 7;

// Empty parts are dropped, so "/a//b/" gives "a" and "b", and "/" gives no parts at all.
std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    std::string cur;
    for (const char c : path) {
        if (c == '/') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

// "#3" is index 3; anything else is no index.
std::optional<size_t> indexOf(const std::string& part) {
    // At most nine digits pass, so the sum below cannot exceed 999999999 and never overflows; a
    // lone "#" is no index.
    if (part.size() < 2 || part[0] != '#' || part.size() > 10) return std::nullopt;
    size_t n = 0;
    for (size_t i = 1; i < part.size(); ++i) {
        if (part[i] < '0' || part[i] > '9') return std::nullopt;
        n = n * 10 + static_cast<size_t>(part[i] - '0');
    }
    return n;
}

// A request without a layer means "gpu", but one that is present and is not a text is refused, not
// defaulted.
std::string layerOf(const Value& request) {
    if (!request.has("layer")) return "gpu";
    const std::string* layer = request.get("layer").stringPtr();
    if (layer == nullptr || (*layer != "gpu" && *layer != "classic"))
        throw Refusal("\"layer\" must be \"gpu\" or \"classic\"");
    return *layer;
}

std::string pathOf(const Value& request) {
    const std::string* path = request.get("path").stringPtr();
    if (path == nullptr || path->empty()) throw Refusal("\"path\" must be a non-empty text");
    return *path;
}

// A node can be visible itself inside a hidden or disposed parent, so the whole chain up to the
// root is checked; isOnStage() then rules out a tree that hangs on no stage.
bool shownOnStage(const rt::DisplayObject& node) {
    for (const rt::DisplayObject* n = &node; n != nullptr; n = n->parent())
        if (!n->visible() || n->isDisposed()) return false;
    return node.isOnStage();
}

// One untouchable ancestor is enough to block the node.
bool touchableChain(const rt::DisplayObject& node) {
    for (const rt::DisplayObject* n = &node; n != nullptr; n = n->parent())
        if (!n->touchable()) return false;
    return true;
}

}  // namespace

// The handlers reach the application through here, so a null pointer becomes a refusal and not a
// crash.
app::Velmorin& DisplayAutomation::application() const {
    if (mApplication == nullptr) throw Refusal(STILL_LOADING);
    return *mApplication;
}

void DisplayAutomation::registerCommands(rt::AutomationChannel& channel) {
    // Each needs the application object: refused, whatever the request says, until there is one.
    auto add = [this, &channel](const char* name, rt::AutomationChannel::Handler handler,
                                rt::AutomationChannel::Cost cost = rt::AutomationChannel::Cost::Light) {
        channel.addCommand(
            name,
            [this, handler = std::move(handler)](const Value& request, const Value& answer) {
                // Called for its throw alone, ahead of the handler, so that loading is reported
                // before any fault in the request's fields.
                application();
                handler(request, answer);
            },
            cost);
    };
    add("tree", [this](const Value& request, const Value& answer) { answer.set("tree", tree(layerOf(request))); });
    add("tap", [this](const Value& request, const Value&) {
        const std::string layer = layerOf(request);
        double x = 0, y = 0;
        // This and the mPress check come before down(), so a refused tap leaves no finger on the
        // screen.
        touchPoint(layer, pathOf(request), x, y);
        if (mPress) throw Refusal("a touch is held down; release it first");
        down(layer, x, y);
        // A finger stays down for at least a frame; the machines read their buttons once a frame.
        // That frame is not drawn: the next one, after the release, draws over it at once.
        application().pulse().tickThrough(rt::FramePulse::Phase::Tweens);
        // The finger lifts where it went down, even if the tick has moved the node.
        up(layer, x, y);
    });
    add("press", [this](const Value& request, const Value&) {
        const std::string layer = layerOf(request);
        const std::string path = pathOf(request);
        if (mPress) throw Refusal("a touch is held down already on " + mPress->path);
        double x = 0, y = 0;
        touchPoint(layer, path, x, y);
        down(layer, x, y);
        // The point is kept because the node may move or vanish before the release, which does not
        // look it up again.
        mPress = Press{layer, path, x, y};
    });
    add("release", [this](const Value& request, const Value&) {
        const std::string layer = layerOf(request);
        const std::string path = pathOf(request);
        // Paths are compared as text: a release must spell the path as the press did, even where
        // another spelling leads to the same node.
        if (!mPress || mPress->layer != layer || mPress->path != path) throw Refusal("no touch is held on " + path);
        const Press p = *mPress;
        // Cleared before up(), so whatever the release sets off finds no touch held; the copy
        // above keeps the point.
        mPress.reset();
        up(p.layer, p.x, p.y);
    });
    // As the keyboard types: the field takes the focus, as a tap gives it, and the text goes in
    // at its caret within its limits; the answer holds what the field holds then.
    add("type", [this](const Value& request, const Value& answer) {
        const std::string path = pathOf(request);
        const std::string* text = request.get("text").stringPtr();
        if (text == nullptr) throw Refusal("\"text\" must be a text");
        std::string why;
        // Text fields are looked up in the gpu layer alone; a "layer" in the request is not read.
        // The checks below include no hit test, so a covered field can still be typed into.
        rt::DisplayObject* node = findGpu(path, &why);
        if (!node) throw Refusal(why);
        auto* field = dynamic_cast<rt::TextInput*>(node);
        if (!field) throw Refusal(path + " is no text field");
        if (!shownOnStage(*field)) throw Refusal(path + " is not shown");
        if (!touchableChain(*field)) throw Refusal(path + " takes no touches");
        if (!field->isEditable()) throw Refusal(path + " is not editable");
        // The caret goes to the end only when focus is new; a second "type" continues wherever the
        // caret stands. The end is counted in UTF-16 units, not bytes, so a character beyond
        // U+FFFF counts as two.
        if (!field->hasFocus()) {
            field->setFocus();
            const int end = rt::TextInput::utf16Length(field->text());
            field->selectRange(end, end);
        }
        field->insertText(*text);
        answer.set("text", field->text());
    });
    add("back", [this](const Value&, const Value& answer) {
        // As the platform raises it: the root view takes it for the top window or a running machine.
        answer.set("consumed", !application().stage().pressKey(rt::Stage::KEY_BACK));
    });
    // A picture costs a whole frame's painting: one per turn of a connection, so that a queue
    // of them leaves room for every other connection.
    add(
        "snapshot",
        [this](const Value& request, const Value& answer) {
            const std::string name = pathOf(request);
            // Checked before the frame is composed, so a bad name costs no painting.
            if (!rt::isPlainFileName(name))
                throw Refusal("\"path\" must be a plain file name (no \"/\", \"..\" or NUL)");
            rt::GpuRuntime& gpu = application().gpu();
            const app::LayoutsManager& layouts = app::LayoutsManager::getInstance();
            // Before a layout is initialised its scale cannot be used, so the picture is taken at
            // 1.
            const double scale = layouts.isInitLayout() ? layouts.getLayout().getScale() : 1.0;
            // A stage 101 wide at scale 1.25 gives 126.25, rounded to 126; the lower limit of 1
            // keeps a tiny stage from giving an empty picture.
            const int w = std::max(1, static_cast<int>(std::lround(gpu.stage().stageWidth() * scale)));
            const int h = std::max(1, static_cast<int>(std::lround(gpu.stage().stageHeight() * scale)));
            const rt::Bitmap picture =
                rt::DrawListRasterizer::rasterize(gpu.renderer().composeFrame(), w, h, 0xFF000000, scale);
            // Encoding is finished before the file is written, so a failure here leaves nothing on
            // disk.
            const std::vector<uint8_t> png = picture.encodePng();
            if (png.empty()) throw Refusal("cannot encode the picture");
            std::string why;
            const std::filesystem::path written = rt::writeNewFile(mSnapshotDir, name, png, &why);
            if (written.empty()) throw Refusal("cannot write " + name + " in " + mSnapshotDir.string() + ": " + why);
            answer.set("path", written.string());
            answer.set("width", w);
            answer.set("height", h);
        },
        rt::AutomationChannel::Cost::Heavy);
}

// The classic stage makes its own dump; for the gpu layer the callback adds a label and an enabled
// flag to buttons only.
Value DisplayAutomation::tree(const std::string& layer) const {
    if (layer == "classic") return application().classicStage().tree();
    return rt::DisplayTreeDump::toValue(application().gpu().stage(),
                                        [](const rt::DisplayObject& node, const Value& out) {
                                            if (const auto* b = dynamic_cast<const rt::Button*>(&node)) {
                                                out.set("label", b->label());
                                                out.set("enabled", b->isEnabled());
                                            }
                                        });
}

namespace {

// Walks the path's names (or "#index" parts) down from the root; childAt and childNamed give
// a child or null.
template <class Node, class ChildAt, class ChildNamed>
Node* walk(Node* root, const std::string& path, ChildAt childAt, ChildNamed childNamed, std::string* why) {
    std::vector<std::string> parts = split(path);
    // The root's own name is optional: under a root "stage", both "stage/a" and "a" reach the same
    // node. A child that shares the root's name therefore needs it twice, "stage/stage". With no
    // parts left, the root itself is the result.
    if (!parts.empty() && !root->name().empty() && parts.front() == root->name()) parts.erase(parts.begin());
    Node* node = root;
    // Kept for the error text only: a missing "ok" in "menu" under an unnamed root reads "nothing
    // named ok under #/menu".
    std::string walked = root->name().empty() ? "#" : root->name();
    for (const std::string& part : parts) {
        const auto i = indexOf(part);
        // A part that reads as an index is never tried as a name, so a child actually named "#3"
        // is reached only by its position; "#x" is looked up as a name.
        Node* next = i ? childAt(*node, *i) : childNamed(*node, part);
        if (!next) {
            if (why) *why = "nothing named " + part + " under " + walked;
            return nullptr;
        }
        node = next;
        walked += "/" + part;
    }
    return node;
}

}  // namespace

// The pointer returned is not an owner, so use it within the command and do not keep it.
rt::DisplayObject* DisplayAutomation::findGpu(const std::string& path, std::string* why) const {
    return walk<rt::DisplayObject>(
        &application().gpu().stage(), path,
        [](rt::DisplayObject& n, size_t i) -> rt::DisplayObject* {
            auto* c = dynamic_cast<rt::DisplayObjectContainer*>(&n);
            // The index comes straight from the request, so it is checked against the child count
            // first; a node that is no container has no children to offer.
            return c && i < c->children().size() ? c->children()[i].get() : nullptr;
        },
        [](rt::DisplayObject& n, const std::string& name) -> rt::DisplayObject* {
            auto* c = dynamic_cast<rt::DisplayObjectContainer*>(&n);
            return c ? c->getChildByName(name).get() : nullptr;
        },
        why);
}

rt::ClipNode* DisplayAutomation::findClassic(const std::string& path, std::string* why) const {
    return walk<rt::ClipNode>(
        &application().classicStage().root(), path,
        [](rt::ClipNode& n, size_t i) -> rt::ClipNode* {
            rt::Clip* c = n.asClip();
            return c && i < c->numChildren() ? c->getChildAt(i) : nullptr;
        },
        [](rt::ClipNode& n, const std::string& name) -> rt::ClipNode* {
            // Among children of the same name the first in the list wins; the others can be
            // reached by index.
            if (rt::Clip* c = n.asClip())
                for (rt::ClipNode* child : c->children())
                    if (child->name() == name) return child;
            return nullptr;
        },
        why);
}

// Throws when the node cannot be touched. On the gpu layer x and y are already written when the
// cover test refuses, so callers must not use them after a throw.
void DisplayAutomation::touchPoint(const std::string& layer, const std::string& path, double& x, double& y) const {
    std::string why;
    if (layer == "classic") {
        rt::ClipNode* node = findClassic(path, &why);
        if (!node) throw Refusal(why);
        if (!node->isShown()) throw Refusal(path + " is not shown");
        // Only clips are asked for mouseEnabled(); other kinds of node in the chain are passed
        // over. Unlike the gpu branch, this one does not test whether something covers the node.
        for (const rt::ClipNode* n = node; n != nullptr; n = n->parent())
            if (n->asClip() && !n->mouseEnabled()) throw Refusal(path + " takes no touches");
        const rt::ArtRect b = node->globalBounds();
        x = b.x + b.width / 2;
        y = b.y + b.height / 2;
        return;
    }
    rt::DisplayObject* node = findGpu(path, &why);
    if (!node) throw Refusal(why);
    if (!shownOnStage(*node)) throw Refusal(path + " is not shown");
    if (!touchableChain(*node)) throw Refusal(path + " takes no touches");
    const rt::Rect b = node->getBounds(nullptr);
    // The centre stands for the whole node: x 100 and width 40 give 120. A node whose centre is
    // covered is refused even if its edges are free.
    x = b.x + b.width / 2;
    y = b.y + b.height / 2;
    rt::DisplayStage& stage = application().gpu().stage();
    rt::DisplayObject* hit = stage.hitTest(rt::Point{x, y});
    bool ours = false;
    // The hit may be a descendant, such as a caption inside a button, so any ancestor of it that
    // is the wanted node counts.
    for (const rt::DisplayObject* n = hit; n != nullptr; n = n->parent())
        if (n == node) ours = true;
    if (!ours) {
        std::string by;
        // Builds the covering node's path from the hit upwards, putting each parent in front:
        // "label" inside "dialog" gives "dialog/label". The root is left out, so a hit on the bare
        // stage, like no hit, leaves the text empty.
        for (const rt::DisplayObject* n = hit; n != nullptr && n->parent() != nullptr; n = n->parent())
            by = (n->name().empty() ? std::string("#") + n->kind() : n->name()) + (by.empty() ? "" : "/" + by);
        throw Refusal(path + " is covered at its centre by " + (by.empty() ? "nothing that takes touches" : by));
    }
}

void DisplayAutomation::down(const std::string& layer, double x, double y) {
    if (layer == "classic") {
        application().classicStage().pointerDown(x, y);
        return;
    }
    rt::TouchProcessor& touches = application().gpu().touches();
    touches.touchDown(kTouchId, x, y);
    // The processor is run right after the touch is handed over, with no time added, so the
    // command does not wait for a frame to do it.
    touches.advanceTime(0);
}

// Takes the same layer and point as the down() before it; a release sent to the other layer would
// leave the first one pressed.
void DisplayAutomation::up(const std::string& layer, double x, double y) {
    if (layer == "classic") {
        application().classicStage().pointerUp(x, y);
        return;
    }
    rt::TouchProcessor& touches = application().gpu().touches();
    touches.touchUp(kTouchId, x, y);
    touches.advanceTime(0);
}

}  // namespace client
