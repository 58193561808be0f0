#pragma once

namespace rt {

// Pixel formats of GPU textures: 32-bit with alpha, or 16-bit 5-6-5 without alpha.
enum class TextureFormat { Bgra, Bgr565 };

}  // namespace rt
