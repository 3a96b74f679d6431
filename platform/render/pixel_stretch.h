#pragma once

#include <cstdint>

namespace limo::render {

// Doubles a picture of 32-bit pixels (four 8-bit channels, any order) in both directions with the
// bilinear filter a GPU applies when it stretches a texture to twice its size: each new pixel is three
// quarters of its nearest source pixel and a quarter of the next one across, then the same down; the
// edges repeat. `to` holds (2 * width) x (2 * height) pixels; rows of both are packed. Channels are
// rounded up by at most one step, the price of averaging whole bytes (what makes it a handful of
// instructions a pixel, where a software renderer's textured stretch takes about forty).
void stretch_twice(const std::uint32_t* from, int width, int height, std::uint32_t* to);

}  // namespace limo::render
