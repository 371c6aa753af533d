// Preloaded into the game by bench_start: notes the steady-clock time after
// every frame the game presents (the first 4000), one line each, in the file
// named by ARROWCLASH_PRESENT_LOG. It changes nothing else, so the same probe
// times any build of the game the same way.

#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

struct SDL_Renderer;

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static FILE* out = [] {
        const char* file = std::getenv("ARROWCLASH_PRESENT_LOG");
        return file ? std::fopen(file, "w") : nullptr;
    }();
    static int count = 0;
    if (real) real(renderer);
    if (out && count < 4000) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(out, "%d %.6f\n", count,
                     static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9);
        std::fflush(out);
    }
    ++count;
}
