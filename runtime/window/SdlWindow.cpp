#include "runtime/window/SdlWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "runtime/clip/ClipStage.h"
#include "runtime/core/Application.h"
#include "runtime/core/Stage.h"
#include "runtime/core/Trace.h"
#include "runtime/display/DisplayStage.h"
#include "runtime/display/DrawListRasterizer.h"
#include "runtime/display/GpuContext.h"
#include "runtime/display/RenderTexture.h"
#include "runtime/display/TouchProcessor.h"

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

SDL_Color colorOf(uint32_t rgb, double alpha) {
    return SDL_Color{static_cast<Uint8>((rgb >> 16) & 0xFF), static_cast<Uint8>((rgb >> 8) & 0xFF),
                     static_cast<Uint8>(rgb & 0xFF),
                     static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255))};
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(EventLoop& loop, const Options& options, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<SdlWindow> {
        if (error) *error = why;
        return nullptr;
    };
    const SystemLibraryLeaks ignored;
    // The loop handles SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* w = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
    if (w == nullptr) {
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
    if (r == nullptr) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (r == nullptr) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return std::unique_ptr<SdlWindow>(new SdlWindow(loop, w, r));
}

SdlWindow::SdlWindow(EventLoop& loop, SDL_Window* window, SDL_Renderer* renderer)
    : loop_(loop), window_(window), renderer_(renderer) {
    updateSize();
    poll_ = loop_.callEvery(kPollMs, [this] { pumpEvents(); });
}

SdlWindow::~SdlWindow() {
    const SystemLibraryLeaks ignored;
    loop_.cancel(poll_);
    forgetTextures();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::setTargets(Targets targets) {
    targets_ = std::move(targets);
    updateSize();
}

uint32_t SdlWindow::windowId() const { return SDL_GetWindowID(window_); }

void SdlWindow::updateSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    drawW_ = w;
    drawH_ = h;
    // The device's screen is the window's drawable: layouts read it and lay out again.
    if (targets_.stage && w > 0 && h > 0) {
        targets_.stage->setFullScreenSize(w, h);
        targets_.stage->setSize(w, h);
    }
}

Point SdlWindow::toStage(double windowX, double windowY) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Window points to drawable pixels (HiDPI), then to stage units.
    const double px = ww > 0 ? windowX * drawW_ / ww : windowX;
    const double py = wh > 0 ? windowY * drawH_ / wh : windowY;
    return {(px - offsetX_) / scale_, (py - offsetY_) / scale_};
}

void SdlWindow::forgetTextures() {
    for (auto& [key, c] : textures_) {
        if (c.sdl) SDL_DestroyTexture(c.sdl);
    }
    textures_.clear();
}

SDL_Texture* SdlWindow::textureFor(const Texture& root) {
    auto it = textures_.find(&root);
    if (it != textures_.end()) {
        auto alive = it->second.texture.lock();
        if (alive.get() == &root && it->second.version == root.contentVersion()) {
            it->second.used = frames_;
            return it->second.sdl;
        }
        if (it->second.sdl) SDL_DestroyTexture(it->second.sdl);
        textures_.erase(it);
    }
    // The pixels are decoded (or painted) here, the first time the texture is drawn.
    Bitmap painted;
    std::shared_ptr<const Bitmap> pixels;
    if (const auto* rtex = dynamic_cast<const RenderTexture*>(&root)) {
        painted = DrawListRasterizer::rasterize(rtex->drawList(), root.nativeWidth(), root.nativeHeight(), 0);
    } else {
        pixels = root.pixels();
    }
    const Bitmap* bmp = pixels ? pixels.get() : &painted;
    if (bmp->empty()) return nullptr;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, bmp->width(), bmp->height());
    if (t == nullptr) {
        traceWarning(kChannel, "texture " + root.name() + " not made: " + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, bmp->rgba().data(), bmp->width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Texels as they are, as the PNG painter samples them.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    Cached c;
    c.texture = root.weak_from_this();
    c.version = root.contentVersion();
    c.sdl = t;
    c.used = frames_;
    textures_[&root] = c;
    return t;
}

void SdlWindow::draw(const DrawList& list, double stageW, double stageH, uint32_t background) {
    const SystemLibraryLeaks ignored;
    scale_ = (stageW > 0 && stageH > 0) ? std::min(drawW_ / stageW, drawH_ / stageH) : 1.0;
    offsetX_ = (drawW_ - stageW * scale_) / 2;
    offsetY_ = (drawH_ - stageH * scale_) / 2;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Color bg = colorOf(background, 1);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    const SDL_Rect stageRect{static_cast<int>(std::lround(offsetX_)), static_cast<int>(std::lround(offsetY_)),
                             static_cast<int>(std::lround(stageW * scale_)),
                             static_cast<int>(std::lround(stageH * scale_))};
    SDL_RenderFillRect(renderer_, &stageRect);
    auto px = [&](const Point& p) {
        return SDL_FPoint{static_cast<float>(p.x * scale_ + offsetX_), static_cast<float>(p.y * scale_ + offsetY_)};
    };
    static constexpr int kIndices[6] = {0, 1, 2, 1, 3, 2};
    for (const DrawCommand& c : list.commands()) {
        // Filters are not drawn by the window; their content is.
        if (c.type != DrawCommand::Type::Quad || c.alpha <= 0) continue;
        if (c.clip) {
            const double x0 = std::floor(c.clip->x * scale_ + offsetX_), y0 = std::floor(c.clip->y * scale_ + offsetY_);
            const double x1 = std::ceil((c.clip->x + c.clip->width) * scale_ + offsetX_);
            const double y1 = std::ceil((c.clip->y + c.clip->height) * scale_ + offsetY_);
            if (x1 <= x0 || y1 <= y0) continue;
            const SDL_Rect r{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                             static_cast<int>(y1 - y0)};
            SDL_RenderSetClipRect(renderer_, &r);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        SDL_Texture* tex = nullptr;
        double tw = 1, th = 1;
        if (c.texture) {
            if (c.texture->disposed() || !c.texture->hasContent()) continue;
            const Texture& root = c.texture->root();
            tex = textureFor(root);
            if (tex == nullptr) continue;
            tw = root.nativeWidth();
            th = root.nativeHeight();
        }
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i].position = px(c.corners[static_cast<size_t>(i)]);
            v[i].color = colorOf(c.colors[static_cast<size_t>(i)], c.alpha);
            v[i].tex_coord = tex ? SDL_FPoint{static_cast<float>(c.uvs[static_cast<size_t>(i)].x / tw),
                                              static_cast<float>(c.uvs[static_cast<size_t>(i)].y / th)}
                                 : SDL_FPoint{0, 0};
        }
        SDL_RenderGeometry(renderer_, tex, v, 4, kIndices, 6);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlWindow::present(const DrawList& list, const DisplayStage& stage) {
    ++frames_;
    last_ = list;
    lastW_ = stage.stageWidth();
    lastH_ = stage.stageHeight();
    lastBackground_ = stage.color();
    draw(last_, lastW_, lastH_, lastBackground_);
    {
        const SystemLibraryLeaks ignored;
        SDL_RenderPresent(renderer_);
    }
    // Textures no frame has drawn for a while are let go.
    if (frames_ % 120 == 0) {
        for (auto it = textures_.begin(); it != textures_.end();) {
            if (it->second.used + 240 < frames_ || it->second.texture.expired()) {
                if (it->second.sdl) SDL_DestroyTexture(it->second.sdl);
                it = textures_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

Bitmap SdlWindow::capture() {
    draw(last_, lastW_, lastH_, lastBackground_);
    Bitmap out(drawW_, drawH_, 0);
    if (out.empty()) return out;
    const SystemLibraryLeaks ignored;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba().data(), drawW_ * 4) != 0) {
        traceWarning(kChannel, std::string("the window could not be read: ") + SDL_GetError());
        return Bitmap();
    }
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
    while (SDL_PollEvent(&e) != 0) handle(&e);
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
        case SDL_KEYDOWN:
            if (e.key.repeat == 0 && targets_.stage &&
                (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                 e.key.keysym.sym == SDLK_AC_BACK))
                targets_.stage->pressKey(Stage::KEY_BACK);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The renderer lost its textures: the system sees its GPU context lost and made again.
            forgetTextures();
            if (targets_.context) {
                targets_.context->lose();
                targets_.context->create();
            }
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != windowId()) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: updateSize(); break;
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
                    if (frames_ > 0) {
                        draw(last_, lastW_, lastH_, lastBackground_);
                        SDL_RenderPresent(renderer_);
                    }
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
