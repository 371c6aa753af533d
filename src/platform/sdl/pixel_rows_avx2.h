#pragma once

// The pixel rows' operations eight pixels at a time with AVX2, for the CPUs
// that have it (asked at run time: the rest of the game is built for SSE2).
// Each does the columns from the row's start to the last whole group of
// eight, in every row, and returns how many that is; the caller does the
// rest. `mod` holds red, green, blue and alpha. They give the bits of the
// SSE2 and plain paths.

#include <cstdint>

#include "platform/sdl/pixel_rows.h"

namespace ac::sdl::pixels::avx2 {

// Whether this build has these rows and the CPU runs them.
bool Available();

int Blend(const Rows& rows, Order order);
int BlendFaded(const Rows& rows, std::uint8_t a);
int BlendModulated(const Rows& rows, const std::uint8_t mod[4], Order order);
int Premultiply(const Rows& rows, const std::uint8_t mod[4], Order order);
int BlendPremultiplied(const Rows& rows);
int Modulate(const Rows& rows, const std::uint8_t mod[4], bool keepAlpha);

}  // namespace ac::sdl::pixels::avx2
