// Built with AVX2 enabled for this file alone (see CMakeLists.txt): it holds
// nothing but these rows, whose kernels have internal linkage, so no inline
// function of another header is built here with instructions that the CPU
// running the game may lack.
#include "platform/sdl/pixel_rows_kernels.h"

#include "platform/sdl/pixel_rows_avx2.h"

namespace ac::sdl::pixels::avx2 {

#if defined(__AVX2__)

using Wide = Kernels<Avx2>;

bool Available() { return __builtin_cpu_supports("avx2"); }

int Blend(const Rows& r, Order order) { return Wide::BlendRows(r, order); }
int BlendFaded(const Rows& r, std::uint8_t a) { return Wide::BlendFadedRows(r, a); }
int BlendModulated(const Rows& r, const std::uint8_t mod[4], Order order) {
    return Wide::BlendModulatedRows(r, mod, order);
}
int Premultiply(const Rows& r, const std::uint8_t mod[4], Order order) { return Wide::PremultiplyRows(r, mod, order); }
int BlendPremultiplied(const Rows& r) { return Wide::BlendPremultipliedRows(r); }
int Modulate(const Rows& r, const std::uint8_t mod[4], bool keepAlpha) { return Wide::ModulateRows(r, mod, keepAlpha); }

#else

// Without AVX2 in the build nothing here runs (Available is false).
bool Available() { return false; }
int Blend(const Rows&, Order) { return 0; }
int BlendFaded(const Rows&, std::uint8_t) { return 0; }
int BlendModulated(const Rows&, const std::uint8_t[4], Order) { return 0; }
int Premultiply(const Rows&, const std::uint8_t[4], Order) { return 0; }
int BlendPremultiplied(const Rows&) { return 0; }
int Modulate(const Rows&, const std::uint8_t[4], bool) { return 0; }

#endif

}  // namespace ac::sdl::pixels::avx2
