// The floor the window benchmark compares with: the least an SDL2 program can do to keep a
// window on screen at 60 frames a second. It opens a 1136 x 640 window with the renderer the
// client would get, clears and presents it every 1/60 s, and prints one line per second with the
// frames presented in that second ("frames N"). Runs until SIGTERM or for --seconds S.
#include <SDL2/SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

volatile std::sig_atomic_t gStop = 0;

void onSignal(int) { gStop = 1; }

}  // namespace

int main(int argc, char** argv) {
    double seconds = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1136, 640,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::printf("renderer %s\n", info.name);
    std::fflush(stdout);

    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::microseconds(16667);
    const auto start = Clock::now();
    auto due = start;
    auto secondStart = start;
    int frames = 0;
    while (!gStop) {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            if (e.type == SDL_QUIT) gStop = 1;
        }
        SDL_SetRenderDrawColor(renderer, 16, 24, 48, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        ++frames;
        const auto now = Clock::now();
        if (now - secondStart >= std::chrono::seconds(1)) {
            std::printf("frames %d\n", frames);
            std::fflush(stdout);
            frames = 0;
            secondStart += std::chrono::seconds(1);
        }
        if (seconds > 0 && now - start >= std::chrono::duration<double>(seconds)) break;
        // Fixed steps, as the client's loop keeps them; a late frame does not cause a burst.
        due += interval;
        if (due < now) due = now;
        std::this_thread::sleep_until(due);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
