#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/DrawList.h"
#include "runtime/display/DrawListRasterizer.h"
#include "runtime/display/RenderBackend.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace rt {

class Application;
class ClipStage;
class Stage;
struct SdlLibrary;
class Texture;
class TouchProcessor;

// While one lives, what the system's libraries under SDL (the display connection, the GL
// driver, the session bus) allocate and keep until the process ends is not reported as a
// leak by the sanitizer build; our own allocations outside it still are.
class SystemLibraryLeaks {
public:
    SystemLibraryLeaks();
    ~SystemLibraryLeaks();
    SystemLibraryLeaks(const SystemLibraryLeaks&) = delete;
    SystemLibraryLeaks& operator=(const SystemLibraryLeaks&) = delete;
};

// The desktop front end: one SDL2 window that shows each frame's draw list and turns the
// window's events into the platform's. The draw list (stage units) is fitted into the
// window's drawable pixels at one scale, centred; pointer positions go back the same way.
//
// Drawing: the window paints the list itself, with the PNG painter's own painter, into the
// window's surface in main memory, and sends the window system only the parts that changed:
// the surface is cut into tiles, each tile keeps a digest of what the frame draws over it, and
// only tiles whose digest changed are painted again and shown. No GL driver is loaded, nothing
// runs on another thread, and a frame like the last costs next to nothing. Of an atlas the
// window's painter holds only the parts that frames draw, and the atlas itself deflated in tiles
// that later parts are cut from: its decoded pixels are let go once the first frame has them.
//
// Input: a mouse press goes to the classic layer when a clip lies under it, else it is a touch
// of the GPU list; the touch then follows the mouse until the button comes up (a press held in
// place is a long press, as a finger's would be). Escape, Backspace and the back button are the
// device's back key ("keyDown" on the stage). While a kit text input has the focus, the window's
// text entry runs: typed text (the input method's too) goes into that input, and Backspace,
// Delete, Enter and the caret keys edit it instead. Minimising or losing focus sends the application
// to the background, restoring brings it back; closing the window calls the close handler.
// Events are read from a timer of the loop, so they come in also while no frames run.
class SdlWindow : public RenderBackend {
public:
    struct Options {
        int width = 1136;
        int height = 640;
        std::string title = "Tolvane Slots";
        bool hidden = false;  // tests: made but not shown
    };
    // What the window's input reaches.
    struct Targets {
        Stage* stage = nullptr;
        Application* application = nullptr;
        TouchProcessor* touches = nullptr;
        ClipStage* classic = nullptr;
        std::function<void()> onClose;
    };

    // Input is taken at the start of each frame of the stage's pulse; between frames (none run
    // while the application is in the background) a timer takes it every kPollMs.
    static constexpr int kPollMs = 100;
    static constexpr int kTile = 32;  // pixels on a side of a damage tile
    // Frames in a row in which more of a tile's leading commands stayed the same than its
    // backdrop holds, after which the tile's backdrop is made again to hold them.
    static constexpr int kBackdropGrowFrames = 30;
    // Frames a texture's pixels stay in the window without being drawn.
    static constexpr uint64_t kKeepFrames = 240;
    // Allocations of at least this many bytes are mapped on their own (returned when freed).
    static constexpr int kMapAboveBytes = 1 << 20;
    // Bytes let go in one frame after which the heap's free pages are given back.
    static constexpr size_t kTrimAfterBytes = 1 << 20;

    // Nothing (and the reason) when there is no display to open a window on.
    static std::unique_ptr<SdlWindow> open(EventLoop& loop, const Options& options, std::string* error = nullptr);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void setTargets(Targets targets);
    // Gives the stage the window's drawable size as its screen, before anything measures it
    // (the layouts measure the screen once, when the application is made).
    void sizeStage(Stage& stage) const;

    void present(const DrawList& list, const DisplayStage& stage) override;
    // What the window shows now, read back.
    Bitmap capture();

    // Handles every waiting window event now (each frame, and the timer every kPollMs).
    void pumpEvents();

    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }
    uint32_t windowId() const;
    SDL_Window* handle() const { return window_; }
    // The stage point under a window point, and back.
    Point toStage(double windowX, double windowY) const;
    uint64_t framesPresented() const { return frames_; }
    // Root textures whose pixels the window holds, the pieces of them and their bytes.
    size_t textureCount() const { return painter_.textureCount(); }
    size_t texturePieceCount() const { return painter_.pieceCount(); }
    size_t textureBytes() const { return painter_.textureBytes(); }
    // Pixels painted and sent to the window system by the last frame (tiles that changed).
    uint64_t lastPaintedPixels() const { return lastPainted_; }
    // Tiles the backdrop holds now, and the pixels the last frame painted into it.
    size_t backdropTiles() const;
    uint64_t lastBackdropPixels() const { return lastBackdropPainted_; }
    // Whether the window's text entry runs (a text input has the focus).
    bool isTextEntryOn() const;

private:
    // A frame's command over the window: its digest and the pixels it may cover (x0, y0 to
    // x1, y1, ends excluded).
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    struct Drawn {
        uint64_t digest = 0;
        Box box;
    };
    // Where each digest lies among a frame's commands over the window (open addressing).
    class DrawnIndex {
    public:
        void build(const std::vector<Drawn>& drawn);
        // The place of the command with the digest; -1 for none.
        int64_t find(uint64_t digest) const;
        // Whether two of the commands have one digest (the later one's place is kept).
        bool twins() const { return twins_; }

    private:
        struct Slot {
            uint64_t digest = 0;
            uint32_t place = 0;  // one past the command's; 0 for an empty slot
        };
        std::vector<Slot> slots_;
        size_t mask_ = 0;
        bool twins_ = false;
    };

    SdlWindow(EventLoop& loop, const SdlLibrary& sdl, SDL_Window* window);
    void draw(const DrawList& list, double stageW, double stageH, uint32_t background);
    // Black beside the stage and the stage's colour on it, within r of target.
    void fillGround(const DrawListPainter::Target& target, const SDL_Rect& r, double stageW, double stageH,
                    uint32_t background) const;
    // For each tile: whether its backdrop still holds this frame's leading commands over it,
    // or what it is to hold now, and the command this frame's painting over it starts at.
    // From the frame's scan of its tiles.
    void chooseBackdrops();
    // Where in each tile this frame's commands differ from the last painted frame's; then
    // this frame's become the last.
    void markChanges();
    void dropBackdrops();
    // Paints the changed rectangles: the backdrop's tiles that are needed and not held yet,
    // then each tile from its backdrop (or the ground) and the commands after it.
    void paintRects(const DrawList& list, const std::vector<SDL_Rect>& rects, const DrawListPainter::Target& target,
                    double stageW, double stageH, uint32_t background);
    bool ensureSurface();
    void updateSize();
    void handle(const void* sdlEvent);
    void pointer(int phase, double x, double y);
    void textEntry(bool on);
    // An editing key for the focused text input; false when no input has the focus or the key
    // edits nothing.
    bool editKey(int sym);

    const SdlLibrary& sdl_;
    EventLoop& loop_;
    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // the window's, valid until the window's size changes
    // Where frames are painted when the surface's pixels are not 32-bit 0x00RRGGBB.
    std::vector<uint32_t> canvas_;
    DrawListPainter painter_{true};
    // A digest per tile of what the last painted frame drew over it.
    std::vector<uint64_t> tiles_;
    int tilesX_ = 0;
    int tilesY_ = 0;
    uint64_t frameKey_ = 0;  // scale, offsets and background of the last painted frame
    bool fullRepaint_ = true;
    uint64_t lastPainted_ = 0;
    // The backdrop: per tile, the frame's ground and the leading commands over the tile that
    // stay from frame to frame (a machine's frame and reel windows under spinning symbols),
    // painted once, so that a frame paints over a tile only the commands after them. A tile's
    // backdrop is kept while the digests of those commands are the same.
    struct TileBackdrop {
        uint64_t key = 0;   // the digest of the commands held
        uint32_t held = 0;  // how many commands over the tile it holds (none: no backdrop)
        uint16_t grow = 0;
        bool ready = false;  // painted
    };
    std::vector<uint32_t> backdrop_;
    std::vector<TileBackdrop> backdrops_;
    std::vector<size_t> startAt_;  // per tile: the command this frame's painting starts at
    uint64_t lastBackdropPainted_ = 0;
    // The last painted frame's commands and this frame's, in order, and where their digests lie.
    std::vector<Drawn> lastDrawn_;
    std::vector<Drawn> drawn_;
    DrawnIndex lastIndex_;
    DrawnIndex index_;
    std::vector<Box> boxes_;  // kept only for its memory
    // Per tile, the part of it where commands came or went this frame; none when not known.
    std::vector<Box> changes_;
    // A frame's look at a tile: the digest of its commands, their count, how many lead that the
    // last frame drew too, where those end and their digest, where the commands the backdrop
    // holds end and their digest. Side by side, as each command over the tile updates them all.
    struct TileScan {
        uint64_t now = 0x51A7E5EEDull;
        uint64_t leadKey = 0;
        uint64_t heldKey = 0;
        size_t leadEnd = 0;
        size_t heldEnd = 0;
        uint32_t count = 0;
        uint32_t stableLead = 0;
        uint32_t held = 0;  // the backdrop's
        bool leadBroken = false;
    };
    std::vector<TileScan> scan_;
    Targets targets_;
    Timer poll_;
    Subscription framePump_;
    int focusObserver_ = 0;
    int drawW_ = 0;
    int drawH_ = 0;
    double scale_ = 1;
    double offsetX_ = 0;
    double offsetY_ = 0;
    uint64_t frames_ = 0;
    bool pressed_ = false;
    bool pressOnClassic_ = false;
    bool minimized_ = false;

    // The last frame, kept to be painted again after a resize.
    DrawList last_;
    double lastW_ = 0;
    double lastH_ = 0;
    uint32_t lastBackground_ = 0;
};

}  // namespace rt
