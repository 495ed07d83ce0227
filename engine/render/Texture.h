#pragma once
// Textures as named assets: imported images (Texture2D) and images drawn
// into by cameras and full-screen passes (RenderTexture). Headless, they hold
// their size and settings; a Texture2D may also hold RGBA32 pixels, which
// its encoders read.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Color32.h"

#include "engine/scene/Object.h"

namespace engine {

// How texture coordinates outside 0..1 read the image.
enum class TextureWrapMode { Repeat, Clamp };

class Texture : public Object {
public:
    explicit Texture(std::string name = {}, int width = 0, int height = 0)
        : Object(std::move(name)), width_(width), height_(height) {}
    int width() const { return width_; }
    int height() const { return height_; }

    TextureWrapMode wrapMode = TextureWrapMode::Repeat;  // Outside 0..1: tile or clamp.

protected:
    void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

private:
    int width_;   // Pixels.
    int height_;  // Pixels.
};

class Texture2D : public Texture {
public:
    using Texture::Texture;

    // RGBA32 pixels, row by row from the bottom row up. A texture whose
    // pixels were never set reads as transparent black.
    std::vector<Color32> GetPixels32() const;
    // Takes width x height pixels; any other count throws std::invalid_argument.
    void SetPixels32(std::span<const Color32> pixels);
    bool hasPixels() const { return !pixels_.empty(); }

private:
    std::vector<Color32> pixels_;  // width x height, or empty for none set.
};

// The texture as JPEG bytes at `quality` (1..100, clamped), through
// libjpeg-turbo. Throws std::runtime_error when the texture has no size or
// the encoder fails.
std::vector<std::uint8_t> EncodeToJPG(const Texture2D& texture, int quality = 75);

class RenderTexture : public Texture {
public:
    RenderTexture(std::string name, int width, int height, int depth = 0)
        : Texture(std::move(name), width, height), depth_(depth) {}
    int depth() const { return depth_; }  // Depth-buffer bits.
    // Keeps the texture object and changes its size (a camera's own images
    // follow its pixel size).
    void Resize(int width, int height) { SetSize(width, height); }

private:
    int depth_;  // Depth-buffer bits.
};

using TexturePtr = std::shared_ptr<Texture>;
using Texture2DPtr = std::shared_ptr<Texture2D>;
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine
