#include "runtime/window/SdlWindow.h"

#include <SDL2/SDL.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/clip/ClipStage.h"
#include "runtime/core/Application.h"
#include "runtime/core/FramePulse.h"
#include "runtime/core/Stage.h"
#include "runtime/core/Trace.h"
#include "runtime/display/DisplayStage.h"
#include "runtime/display/TouchProcessor.h"
#include "runtime/kit/TextInput.h"
#include "runtime/window/SdlLibrary.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace rt {

SystemLibraryLeaks::SystemLibraryLeaks() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
}

SystemLibraryLeaks::~SystemLibraryLeaks() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}

namespace {

constexpr const char* kChannel = "window";
constexpr int kTouchId = 1;
enum Phase { kDown, kMove, kUp };

// Digests of what a frame draws: 64-bit mixing of the commands' values.
struct Digest {
    uint64_t h;
    void add(uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    void add(double d) {
        uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        add(bits);
    }
    void add(const Point& p) {
        add(p.x);
        add(p.y);
    }
};

uint64_t digestOf(const DrawCommand& c, uint64_t filters) {
    // Chains side by side, joined at the end: each mix waits on the one before it in its chain.
    Digest top{filters}, bottom{1}, uvTop{2}, uvBottom{3}, look{4};
    top.add(c.corners[0]);
    top.add(c.corners[1]);
    bottom.add(c.corners[2]);
    bottom.add(c.corners[3]);
    uvTop.add(c.uvs[0]);
    uvTop.add(c.uvs[1]);
    uvBottom.add(c.uvs[2]);
    uvBottom.add(c.uvs[3]);
    for (uint32_t col : c.colors) look.add(uint64_t{col});
    look.add(c.alpha);
    if (c.clip) {
        look.add(c.clip->x);
        look.add(c.clip->y);
        look.add(c.clip->width);
        look.add(c.clip->height);
    }
    if (c.texture) {
        const Texture& root = c.texture->root();
        top.add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&root)));
        bottom.add(root.contentVersion());
        uvTop.add(uint64_t{root.hasContent()});
    }
    Digest d{top.h};
    d.add(bottom.h);
    d.add(uvTop.h);
    d.add(uvBottom.h);
    d.add(look.h);
    return d.h;
}

// Surfaces whose pixels are 32-bit 0x00RRGGBB words, which the painter writes directly.
bool paintsDirectly(const SDL_Surface* s) {
    return s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00FF0000u && s->format->Gmask == 0x0000FF00u &&
           s->format->Bmask == 0x000000FFu && s->pitch % 4 == 0;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(EventLoop& loop, const Options& options, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<SdlWindow> {
        if (error) *error = why;
        return nullptr;
    };
    const SystemLibraryLeaks ignored;
    std::string why;
    const SdlLibrary* lib = SdlLibrary::load(&why);
    if (lib == nullptr) return fail(why);
    const SdlLibrary& sdl = *lib;
    // Picture buffers of a megabyte and more are mapped on their own and return to the system
    // when freed; without a fixed threshold the allocator raises it after the first such free
    // and later atlases land in the heap, whose freed middle is never given back.
    mallopt(M_MMAP_THRESHOLD, kMapAboveBytes);
    // The loop handles SIGINT and SIGTERM itself.
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl.SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The window's surface in main memory, shown by the window system itself (no GL under it).
    sdl.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(sdl.GetError());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* w = sdl.CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
    if (w == nullptr) {
        why = sdl.GetError();
        sdl.QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    if (sdl.GetWindowSurface(w) == nullptr) {
        why = sdl.GetError();
        sdl.DestroyWindow(w);
        sdl.QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    return std::unique_ptr<SdlWindow>(new SdlWindow(loop, sdl, w));
}

SdlWindow::SdlWindow(EventLoop& loop, const SdlLibrary& sdl, SDL_Window* window)
    : sdl_(sdl), loop_(loop), window_(window) {
    updateSize();
    // SDL starts text entry with the video; it runs only while a text input has the focus, so
    // that the system's input method shows only then.
    textEntry(TextInput::focused() != nullptr);
    focusObserver_ = TextInput::addFocusObserver([this](TextInput* focused) { textEntry(focused != nullptr); });
    poll_ = Timer::every(loop_, kPollMs, [this] { pumpEvents(); });
}

SdlWindow::~SdlWindow() {
    const SystemLibraryLeaks ignored;
    TextInput::removeFocusObserver(focusObserver_);
    sdl_.DestroyWindow(window_);
    sdl_.QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::setTargets(Targets targets) {
    targets_ = std::move(targets);
    framePump_ = {};
    if (targets_.stage)
        framePump_ = targets_.stage->pulse().listen(FramePulse::Phase::Events, [this](double) { pumpEvents(); });
    updateSize();
}

uint32_t SdlWindow::windowId() const { return sdl_.GetWindowID(window_); }

void SdlWindow::textEntry(bool on) {
    const SystemLibraryLeaks ignored;
    if (on) sdl_.StartTextInput();
    else sdl_.StopTextInput();
}

bool SdlWindow::isTextEntryOn() const { return sdl_.IsTextInputActive() == SDL_TRUE; }

bool SdlWindow::editKey(int sym) {
    TextInput* input = TextInput::focused();
    if (input == nullptr) return false;
    const int caret = input->selectionEndIndex();
    switch (sym) {
        case SDLK_BACKSPACE: input->deleteBackward(); return true;
        case SDLK_DELETE: input->deleteForward(); return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: input->pressEnter(); return true;
        case SDLK_LEFT: input->setCaretIndex(caret - 1); return true;
        case SDLK_RIGHT: input->setCaretIndex(caret + 1); return true;
        case SDLK_HOME: input->setCaretIndex(0); return true;
        case SDLK_END: input->setCaretIndex(TextInput::utf16Length(input->text())); return true;
        default: return false;
    }
}

void SdlWindow::updateSize() {
    // A new size makes a new surface; the next frame paints all of it.
    surface_ = nullptr;
    fullRepaint_ = true;
    const SystemLibraryLeaks ignored;
    SDL_Surface* surface = sdl_.GetWindowSurface(window_);
    int w = 0, h = 0;
    if (surface != nullptr) {
        w = surface->w;
        h = surface->h;
    } else {
        sdl_.GetWindowSize(window_, &w, &h);
    }
    drawW_ = w;
    drawH_ = h;
    if (targets_.stage) sizeStage(*targets_.stage);
}

void SdlWindow::sizeStage(Stage& stage) const {
    // The device's screen is the window's drawable: layouts read it and lay out again.
    if (drawW_ <= 0 || drawH_ <= 0) return;
    stage.setFullScreenSize(drawW_, drawH_);
    stage.setSize(drawW_, drawH_);
}

Point SdlWindow::toStage(double windowX, double windowY) const {
    int ww = 0, wh = 0;
    sdl_.GetWindowSize(window_, &ww, &wh);
    // Window points to drawable pixels (HiDPI), then to stage units.
    const double px = ww > 0 ? windowX * drawW_ / ww : windowX;
    const double py = wh > 0 ? windowY * drawH_ / wh : windowY;
    return {(px - offsetX_) / scale_, (py - offsetY_) / scale_};
}

bool SdlWindow::ensureSurface() {
    if (surface_ != nullptr) return true;
    const SystemLibraryLeaks ignored;
    surface_ = sdl_.GetWindowSurface(window_);
    if (surface_ == nullptr) {
        traceWarning(kChannel, std::string("the window has no surface: ") + sdl_.GetError());
        return false;
    }
    drawW_ = surface_->w;
    drawH_ = surface_->h;
    if (!paintsDirectly(surface_)) canvas_.assign(static_cast<size_t>(drawW_) * static_cast<size_t>(drawH_), 0);
    else canvas_.clear();
    tilesX_ = (drawW_ + kTile - 1) / kTile;
    tilesY_ = (drawH_ + kTile - 1) / kTile;
    tiles_.assign(static_cast<size_t>(tilesX_) * static_cast<size_t>(tilesY_), 0);
    fullRepaint_ = true;
    dropBackdrops();
    backdrop_ = {};
    return true;
}

void SdlWindow::dropBackdrops() {
    backdrops_.assign(tiles_.size(), TileBackdrop{});
    lastDrawn_.clear();
    lastIndex_.build(lastDrawn_);
}

size_t SdlWindow::backdropTiles() const {
    return static_cast<size_t>(
        std::count_if(backdrops_.begin(), backdrops_.end(), [](const TileBackdrop& b) { return b.ready; }));
}

void SdlWindow::chooseBackdrops() {
    startAt_.assign(tiles_.size(), 0);
    for (size_t t = 0; t < tiles_.size(); ++t) {
        TileBackdrop& b = backdrops_[t];
        const TileScan& sc = scan_[t];
        const bool holds = b.ready && b.held > 0 && sc.heldEnd > 0 && sc.heldKey == b.key;
        bool remake = !holds;
        if (holds) {
            b.grow = sc.stableLead > b.held ? static_cast<uint16_t>(b.grow + 1) : 0;
            remake = b.grow >= kBackdropGrowFrames;
        }
        if (remake) {
            b = TileBackdrop{sc.leadKey, sc.stableLead, 0, false};
            startAt_[t] = sc.leadEnd;
        } else {
            startAt_[t] = sc.heldEnd;
        }
    }
}

void SdlWindow::DrawnIndex::build(const std::vector<Drawn>& drawn) {
    size_t size = 16;
    while (size < drawn.size() * 2) size *= 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    twins_ = false;
    for (uint32_t i = 0; i < drawn.size(); ++i) {
        const uint64_t h = drawn[i].digest;
        size_t at = static_cast<size_t>(h) & mask_;
        while (slots_[at].place != 0 && slots_[at].digest != h) at = (at + 1) & mask_;
        twins_ = twins_ || slots_[at].place != 0;
        slots_[at] = {h, i + 1};
    }
}

int64_t SdlWindow::DrawnIndex::find(uint64_t digest) const {
    if (slots_.empty()) return -1;
    for (size_t at = static_cast<size_t>(digest) & mask_;; at = (at + 1) & mask_) {
        const Slot& s = slots_[at];
        if (s.place == 0) return -1;
        if (s.digest == digest) return int64_t{s.place} - 1;
    }
}

void SdlWindow::markChanges() {
    changes_.assign(tiles_.size(), Box{});
    index_.build(drawn_);
    // Where commands came or went, a tile changed only there; that holds while the commands
    // that stayed keep their order (one drawn over another the other way round changes pixels
    // no box of a change covers) and none has a twin whose place among them is unclear.
    bool found = !fullRepaint_ && !index_.twins() && !lastIndex_.twins();
    std::vector<Box>& boxes = boxes_;
    boxes.clear();
    int64_t before = -1;
    for (const Drawn& d : drawn_) {
        if (!found) break;
        const int64_t was = lastIndex_.find(d.digest);
        if (was >= 0) {
            found = was > before;
            before = was;
        } else {
            boxes.push_back(d.box);
        }
    }
    for (const Drawn& d : lastDrawn_) {
        if (!found) break;
        if (index_.find(d.digest) < 0) boxes.push_back(d.box);
    }
    lastDrawn_.swap(drawn_);
    std::swap(lastIndex_, index_);
    if (!found) return;
    for (const Box& b : boxes) {
        if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;
        for (int ty = b.y0 / kTile; ty * kTile < b.y1 && ty < tilesY_; ++ty)
            for (int tx = b.x0 / kTile; tx * kTile < b.x1 && tx < tilesX_; ++tx) {
                Box& c = changes_[static_cast<size_t>(ty * tilesX_ + tx)];
                const Box in{std::max(b.x0, tx * kTile), std::max(b.y0, ty * kTile), std::min(b.x1, (tx + 1) * kTile),
                             std::min(b.y1, (ty + 1) * kTile)};
                c = c.x1 > c.x0 ? Box{std::min(c.x0, in.x0), std::min(c.y0, in.y0), std::max(c.x1, in.x1),
                                      std::max(c.y1, in.y1)}
                                : in;
            }
    }
}

void SdlWindow::fillGround(const DrawListPainter::Target& target, const SDL_Rect& r, double stageW, double stageH,
                           uint32_t background) const {
    const uint32_t bgPixel = 0xFF000000u | (background & 0xFFFFFFu);
    const int sx0 = static_cast<int>(std::lround(offsetX_)), sy0 = static_cast<int>(std::lround(offsetY_));
    const int sx1 = static_cast<int>(std::lround(offsetX_ + stageW * scale_)),
              sy1 = static_cast<int>(std::lround(offsetY_ + stageH * scale_));
    const int x0 = r.x, x1 = r.x + r.w;
    const int in0 = std::clamp(sx0, x0, x1), in1 = std::clamp(sx1, in0, x1);
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint32_t* row = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch;
        if (y >= sy0 && y < sy1) {
            std::fill(row + x0, row + in0, 0xFF000000u);
            std::fill(row + in0, row + in1, bgPixel);
            std::fill(row + in1, row + x1, 0xFF000000u);
        } else {
            std::fill(row + x0, row + x1, 0xFF000000u);
        }
    }
}

void SdlWindow::paintRects(const DrawList& list, const std::vector<SDL_Rect>& rects,
                           const DrawListPainter::Target& target, double stageW, double stageH, uint32_t background) {
    // Runs of tiles along each tile row of each rectangle that start painting at one command and
    // take their backdrop alike.
    struct Run {
        SDL_Rect r;
        size_t start;
        bool backdrop;
    };
    std::vector<Run> runs;
    std::vector<DrawListPainter::Span> toBackdrop, toTarget;
    // A span goes on down the rows below it while the runs there match it: each span costs the
    // painter a look at every command.
    const auto addSpan = [](std::vector<DrawListPainter::Span>& spans, size_t fromRow,
                            const DrawListPainter::Span& sp) {
        for (size_t i = fromRow; i < spans.size(); ++i) {
            DrawListPainter::Span& up = spans[i];
            if (up.area.x == sp.area.x && up.area.width == sp.area.width && up.first == sp.first && up.end == sp.end &&
                up.area.y + up.area.height == sp.area.y) {
                up.area.height += sp.area.height;
                return;
            }
        }
        spans.push_back(sp);
    };
    for (const SDL_Rect& r : rects) {
        // The spans that reach the row above (from the rectangle's first row on).
        const size_t backdropFrom = toBackdrop.size(), targetFrom = toTarget.size();
        for (int ty = r.y / kTile; ty * kTile < r.y + r.h; ++ty) {
            const auto at = [&](int x) { return static_cast<size_t>(ty * tilesX_ + x); };
            for (int tx = r.x / kTile; tx * kTile < r.x + r.w;) {
                const size_t start = startAt_[at(tx)];
                const bool backdrop = backdrops_[at(tx)].held > 0;
                const bool ready = backdrops_[at(tx)].ready;
                int end = tx + 1;
                while (end * kTile < r.x + r.w && startAt_[at(end)] == start &&
                       (backdrops_[at(end)].held > 0) == backdrop && backdrops_[at(end)].ready == ready)
                    ++end;
                // A backdrop is painted for whole tiles, the target only where the rectangle is.
                const SDL_Rect tiles{tx * kTile, ty * kTile, std::min(end * kTile, drawW_) - tx * kTile,
                                     std::min((ty + 1) * kTile, drawH_) - ty * kTile};
                const int rx0 = std::max(tiles.x, r.x), ry0 = std::max(tiles.y, r.y);
                const SDL_Rect run{rx0, ry0, std::min(tiles.x + tiles.w, r.x + r.w) - rx0,
                                   std::min(tiles.y + tiles.h, r.y + r.h) - ry0};
                runs.push_back({run, start, backdrop});
                if (backdrop && !ready) {
                    addSpan(toBackdrop, backdropFrom, {{tiles.x, tiles.y, tiles.w, tiles.h}, 0, start});
                    for (int x = tx; x < end; ++x) backdrops_[at(x)].ready = true;
                }
                addSpan(toTarget, targetFrom, {{run.x, run.y, run.w, run.h}, start, SIZE_MAX});
                tx = end;
            }
        }
    }
    if (!toBackdrop.empty()) {
        backdrop_.resize(static_cast<size_t>(drawW_) * static_cast<size_t>(drawH_));
        const DrawListPainter::Target into{backdrop_.data(), drawW_, drawH_, drawW_};
        for (const DrawListPainter::Span& sp : toBackdrop) {
            fillGround(into, {sp.area.x, sp.area.y, sp.area.width, sp.area.height}, stageW, stageH, background);
            lastBackdropPainted_ += static_cast<uint64_t>(sp.area.width) * static_cast<uint64_t>(sp.area.height);
        }
        painter_.paint(list, into, toBackdrop, scale_, offsetX_, offsetY_);
    }
    for (const Run& run : runs) {
        if (!run.backdrop) {
            fillGround(target, run.r, stageW, stageH, background);
            continue;
        }
        for (int y = run.r.y; y < run.r.y + run.r.h; ++y) {
            const uint32_t* from = backdrop_.data() + static_cast<ptrdiff_t>(y) * drawW_ + run.r.x;
            std::copy(from, from + run.r.w, target.pixels + static_cast<ptrdiff_t>(y) * target.pitch + run.r.x);
        }
    }
    painter_.paint(list, target, toTarget, scale_, offsetX_, offsetY_);
    for (const SDL_Rect& r : rects) lastPainted_ += static_cast<uint64_t>(r.w) * static_cast<uint64_t>(r.h);
}

void SdlWindow::draw(const DrawList& list, double stageW, double stageH, uint32_t background) {
    lastPainted_ = 0;
    lastBackdropPainted_ = 0;
    if (!ensureSurface() || drawW_ <= 0 || drawH_ <= 0) return;
    const SystemLibraryLeaks ignored;
    scale_ = (stageW > 0 && stageH > 0) ? std::min(drawW_ / stageW, drawH_ / stageH) : 1.0;
    offsetX_ = (drawW_ - stageW * scale_) / 2;
    offsetY_ = (drawH_ - stageH * scale_) / 2;
    Digest key{1};
    key.add(scale_);
    key.add(offsetX_);
    key.add(offsetY_);
    key.add(uint64_t{background});
    if (key.h != frameKey_) fullRepaint_ = true;
    frameKey_ = key.h;
    if (fullRepaint_) dropBackdrops();

    // What each tile shows this frame: the digests of the commands over it, in order. With it,
    // per tile: how many of its leading commands the last frame drew too, where they end and
    // their digest; and where the commands its backdrop holds end in this frame, and their digest.
    const size_t tileCount = tiles_.size();
    scan_.assign(tileCount, TileScan{});
    for (size_t t = 0; t < tileCount; ++t) scan_[t].held = backdrops_[t].held;
    std::vector<Drawn>& drawn = drawn_;
    drawn.clear();
    uint64_t filters = 0;
    std::vector<uint64_t> open;
    const auto& commands = list.commands();
    for (size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& c = commands[i];
        if (c.type == DrawCommand::Type::BeginFilter) {
            open.push_back(filters);
            Digest d{filters};
            if (c.filter) {
                d.add(uint64_t{static_cast<uint8_t>(c.filter->kind)});
                for (double m : c.filter->matrix) d.add(m);
            }
            filters = d.h;
            continue;
        }
        if (c.type == DrawCommand::Type::EndFilter) {
            if (!open.empty()) {
                filters = open.back();
                open.pop_back();
            }
            continue;
        }
        if (c.alpha <= 0) continue;
        Rect r = c.quadBounds();
        if (c.clip) r = r.intersected(*c.clip);
        const double x0 = r.x * scale_ + offsetX_, y0 = r.y * scale_ + offsetY_;
        const double x1 = r.right() * scale_ + offsetX_, y1 = r.bottom() * scale_ + offsetY_;
        if (!(x1 > x0 && y1 > y0)) continue;
        const int tx0 = std::max(0, static_cast<int>(std::floor(x0 / kTile)));
        const int ty0 = std::max(0, static_cast<int>(std::floor(y0 / kTile)));
        const int tx1 = std::min(tilesX_ - 1, static_cast<int>(std::floor(x1 / kTile)));
        const int ty1 = std::min(tilesY_ - 1, static_cast<int>(std::floor(y1 / kTile)));
        if (tx1 < tx0 || ty1 < ty0) continue;
        const uint64_t h = digestOf(c, filters);
        // The pixels whose centres the command may cover, for what changed within its tiles.
        drawn.push_back({h,
                         {static_cast<int>(std::clamp(std::floor(x0), 0.0, static_cast<double>(drawW_))),
                          static_cast<int>(std::clamp(std::floor(y0), 0.0, static_cast<double>(drawH_))),
                          static_cast<int>(std::clamp(std::ceil(x1), 0.0, static_cast<double>(drawW_))),
                          static_cast<int>(std::clamp(std::ceil(y1), 0.0, static_cast<double>(drawH_)))}});
        const bool stable = lastIndex_.find(h) >= 0;
        // A backdrop may end only outside every filter group.
        const bool cut = open.empty();
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx) {
                TileScan& sc = scan_[static_cast<size_t>(ty * tilesX_ + tx)];
                Digest d{sc.now};
                d.add(h);
                sc.now = d.h;
                ++sc.count;
                if (!stable) sc.leadBroken = true;
                if (!sc.leadBroken && cut) {
                    sc.stableLead = sc.count;
                    sc.leadEnd = i + 1;
                    sc.leadKey = d.h;
                }
                if (sc.count == sc.held && cut) {
                    sc.heldEnd = i + 1;
                    sc.heldKey = d.h;
                }
            }
    }
    chooseBackdrops();
    markChanges();
    // The changed tiles as rectangles: runs along each row, a run joined to the one above it
    // when both span the same columns.
    std::vector<SDL_Rect> rects;
    std::vector<size_t> above, here;  // rectangles that end at this row's top, and at its bottom
    for (int ty = 0; ty < tilesY_; ++ty) {
        const auto at = [&](int x) { return static_cast<size_t>(ty * tilesX_ + x); };
        const auto changed = [&](int x) { return fullRepaint_ || scan_[at(x)].now != tiles_[at(x)]; };
        // A changed tile's part that changed: all of it unless the changes were found within it.
        const auto part = [&](int x) {
            const Box& b = changes_[at(x)];
            if (b.x1 > b.x0 && b.y1 > b.y0) return b;
            return Box{x * kTile, ty * kTile, std::min((x + 1) * kTile, drawW_), std::min((ty + 1) * kTile, drawH_)};
        };
        here.clear();
        for (int tx = 0; tx < tilesX_;) {
            if (!changed(tx)) {
                ++tx;
                continue;
            }
            int end = tx + 1;
            while (end < tilesX_ && changed(end)) ++end;
            // The run's first and last tiles bound it across; down, the parts of all of them.
            Box box = part(tx);
            box.x1 = part(end - 1).x1;
            for (int x = tx + 1; x < end; ++x) {
                box.y0 = std::min(box.y0, part(x).y0);
                box.y1 = std::max(box.y1, part(x).y1);
            }
            const SDL_Rect run{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
            auto up = std::find_if(above.begin(), above.end(), [&](size_t i) {
                return rects[i].x == run.x && rects[i].w == run.w && rects[i].y + rects[i].h == run.y;
            });
            if (up != above.end()) {
                rects[*up].h += run.h;
                here.push_back(*up);
            } else {
                here.push_back(rects.size());
                rects.push_back(run);
            }
            tx = end;
        }
        above.swap(here);
    }
    for (size_t t = 0; t < tileCount; ++t) tiles_[t] = scan_[t].now;
    fullRepaint_ = false;
    if (rects.empty()) return;

    if (SDL_MUSTLOCK(surface_)) sdl_.LockSurface(surface_);
    DrawListPainter::Target target;
    if (canvas_.empty()) {
        target = {static_cast<uint32_t*>(surface_->pixels), drawW_, drawH_, surface_->pitch / 4};
    } else {
        target = {canvas_.data(), drawW_, drawH_, drawW_};
    }
    paintRects(list, rects, target, stageW, stageH, background);
    if (SDL_MUSTLOCK(surface_)) sdl_.UnlockSurface(surface_);
    if (!canvas_.empty()) {
        SDL_Surface* from = sdl_.CreateRGBSurfaceWithFormatFrom(canvas_.data(), drawW_, drawH_, 32, drawW_ * 4,
                                                                SDL_PIXELFORMAT_ARGB8888);
        if (from != nullptr) {
            for (SDL_Rect r : rects) {
                SDL_Rect to = r;
                sdl_.UpperBlit(from, &r, surface_, &to);
            }
            sdl_.FreeSurface(from);
        }
    }
    sdl_.UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

void SdlWindow::present(const DrawList& list, const DisplayStage& stage) {
    ++frames_;
    last_ = list;
    lastW_ = stage.stageWidth();
    lastH_ = stage.stageHeight();
    lastBackground_ = stage.color();
    painter_.beginFrame(last_);
    draw(last_, lastW_, lastH_, lastBackground_);
    // Pixels of textures that are gone, or that no frame has drawn for a while, are let go (a
    // closed window's pictures at its next frame), and the atlases cut in this frame.
    const size_t freed = painter_.forgetUnused(kKeepFrames);
    // What the heap holds free in its middle goes back to the system with large frees (and the
    // first frames, which follow the loading's own frees).
    if (freed >= kTrimAfterBytes) malloc_trim(0);
}

Bitmap SdlWindow::capture() {
    Bitmap out(drawW_, drawH_, 0);
    if (out.empty() || !ensureSurface()) return Bitmap();
    const SystemLibraryLeaks ignored;
    if (sdl_.ConvertPixels(drawW_, drawH_, surface_->format->format, surface_->pixels, surface_->pitch,
                           SDL_PIXELFORMAT_RGBA32, out.rgba().data(), drawW_ * 4) != 0) {
        traceWarning(kChannel, std::string("the window could not be read: ") + sdl_.GetError());
        return Bitmap();
    }
    // The window shows no transparency.
    for (size_t i = 3; i < out.rgba().size(); i += 4) out.rgba()[i] = 255;
    return out;
}

void SdlWindow::pointer(int phase, double x, double y) {
    const Point p = toStage(x, y);
    ClipStage* classic = targets_.classic;
    if (phase == kDown) {
        pressed_ = true;
        // The classic layer lies above the GPU list: a clip under the pointer takes the press.
        pressOnClassic_ = classic != nullptr && classic->hitTest(p.x, p.y) != nullptr;
        if (pressOnClassic_) classic->pointerDown(p.x, p.y);
        else if (targets_.touches) targets_.touches->touchDown(kTouchId, p.x, p.y);
        return;
    }
    if (phase == kUp) {
        if (!pressed_) return;
        pressed_ = false;
        if (pressOnClassic_) {
            if (classic) classic->pointerUp(p.x, p.y);
        } else if (targets_.touches) {
            targets_.touches->touchUp(kTouchId, p.x, p.y);
        }
        return;
    }
    if (pressed_) {
        if (pressOnClassic_) {
            if (classic) classic->pointerMove(p.x, p.y);
        } else if (targets_.touches) {
            targets_.touches->touchMove(kTouchId, p.x, p.y);
        }
        return;
    }
    if (classic) classic->pointerMove(p.x, p.y);
    if (targets_.touches) targets_.touches->hover(p.x, p.y);
}

void SdlWindow::pumpEvents() {
    SDL_Event e;
    const SystemLibraryLeaks ignored;
    while (sdl_.PollEvent(&e) != 0) handle(&e);
}

void SdlWindow::handle(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    switch (e.type) {
        case SDL_QUIT:
            if (targets_.onClose) targets_.onClose();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) pointer(kDown, e.button.x, e.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) pointer(kUp, e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION: pointer(kMove, e.motion.x, e.motion.y); break;
        case SDL_TEXTINPUT:
            if (TextInput* input = TextInput::focused())
                input->insertText(std::string_view(e.text.text, strnlen(e.text.text, sizeof e.text.text)));
            break;
        case SDL_KEYDOWN:
            // A text input with the focus takes the editing keys (held keys repeat there).
            if (editKey(e.key.keysym.sym)) break;
            if (e.key.repeat == 0 && targets_.stage &&
                (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                 e.key.keysym.sym == SDLK_AC_BACK))
                targets_.stage->pressKey(Stage::KEY_BACK);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != windowId()) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    updateSize();
                    // The last frame at the new size, also when the next one draws nothing new.
                    if (frames_ > 0) draw(last_, lastW_, lastH_, lastBackground_);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    minimized_ = minimized_ || e.window.event == SDL_WINDOWEVENT_MINIMIZED;
                    if (targets_.application) targets_.application->deactivate();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    minimized_ = false;
                    if (targets_.application) targets_.application->activate();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // The surface still holds the last frame.
                    if (surface_ != nullptr) sdl_.UpdateWindowSurface(window_);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    if (targets_.onClose) targets_.onClose();
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

}  // namespace rt
