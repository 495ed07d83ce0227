#pragma once
// Textures as named assets: imported images (Texture2D) and images drawn
// into by cameras and full-screen passes (RenderTexture). Headless, they hold
// their size and settings; a Texture2D may also hold RGBA32 pixels, which
// its encoders read.

#include <cstddef>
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
// How the image is sampled between pixels.
enum class FilterMode { Point, Bilinear, Trilinear };
// Pixel formats of an image texture.
enum class TextureFormat { Alpha8, RGB24, RGBA32, ARGB32, RGB565, DXT1, DXT5, ETC_RGB4, ETC2_RGBA8, ASTC_6x6 };
// The format's name ("RGBA32").
const char* TextureFormatName(TextureFormat format);
// The filter mode's name ("Bilinear").
const char* FilterModeName(FilterMode mode);
// Pixel formats a render texture can have.
enum class RenderTextureFormat { ARGB32, Default, ARGBHalf, Depth, RHalf };
// How colour values are stored (linear or gamma-encoded).
enum class RenderTextureReadWrite { Default, Linear, sRGB };

class Texture : public Object {
public:
    explicit Texture(std::string name = {}, int width = 0, int height = 0)
        : Object(std::move(name)), width_(width), height_(height) {}
    int width() const { return width_; }
    int height() const { return height_; }

    TextureWrapMode wrapMode = TextureWrapMode::Repeat;  // Outside 0..1: tile or clamp.
    FilterMode filterMode = FilterMode::Bilinear;        // Sampling between pixels.
    int anisoLevel = 1;                                  // Anisotropic filtering level (0 to 16).
    std::uint32_t hideFlags = 0;                         // Editor flags (engine::HideFlags); recorded only.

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

    TextureFormat format = TextureFormat::RGBA32;  // How the pixels are stored on the device.

private:
    std::vector<Color32> pixels_;  // width x height, or empty for none set.
};

// The texture as JPEG bytes at `quality` (1..100, clamped), through
// libjpeg-turbo. Throws std::runtime_error when the texture has no size or
// the encoder fails.
std::vector<std::uint8_t> EncodeToJPG(const Texture2D& texture, int quality = 75);

class RenderTexture;
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

class RenderTexture : public Texture {
public:
    RenderTexture(std::string name, int width, int height, int depth = 0,
                  RenderTextureFormat format = RenderTextureFormat::ARGB32,
                  RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default)
        : Texture(std::move(name), width, height), depth_(depth), format_(format), readWrite_(readWrite) {}
    int depth() const { return depth_; }  // Depth-buffer bits.
    RenderTextureFormat format() const { return format_; }
    RenderTextureReadWrite readWrite() const { return readWrite_; }
    // Keeps the texture object and changes its size (a camera's own images
    // follow its pixel size).
    void Resize(int width, int height) { SetSize(width, height); }
    void SetWidth(int width) { SetSize(width, height()); }
    void SetHeight(int height) { SetSize(width(), height); }

    // Marked as power-of-two sized (a hint for sampling; the size is not checked).
    bool isPowerOfTwo = false;
    // Whether the image exists on the device: Create makes it, Release frees
    // it (the object stays usable and is made again on its next use).
    bool IsCreated() const { return created_; }
    bool Create() {
        created_ = true;
        return true;
    }
    void Release() {
        if (created_) ++releaseCount_;
        created_ = false;
    }
    int releaseCount() const { return releaseCount_; }

    // ---- The pool of temporary render textures ----
    // A texture of that size (each side kept in 1..kMaxTemporarySide) and
    // format, reused from those returned earlier when one matches, with the
    // sampling settings back at their defaults. Return it with
    // ReleaseTemporary within the frame. Main thread only.
    static RenderTexturePtr GetTemporary(int width, int height, int depth = 0,
                                              RenderTextureFormat format = RenderTextureFormat::ARGB32,
                                              RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);
    // Back to the pool. A texture the pool did not hand out, or one already
    // returned, is logged as an error and changes nothing.
    static void ReleaseTemporary(const RenderTexturePtr& texture);
    // Handed out and not yet returned.
    static int temporaryOutstanding();
    // Made by the pool so far (a steady frame reuses and adds none).
    static int temporaryCreated();
    // Forgets every pooled texture and zeroes both counts (tests).
    static void ResetTemporaryPool();
    static constexpr int kMaxTemporarySide = 16384;
    static constexpr std::size_t kMaxPooled = 64;

private:
    int depth_;                         // Depth-buffer bits.
    RenderTextureFormat format_;        // Pixel format.
    RenderTextureReadWrite readWrite_;  // Colour space of the values.
    bool created_ = false;              // The device image exists.
    int releaseCount_ = 0;              // Releases of a created image.
};

using TexturePtr = std::shared_ptr<Texture>;
using Texture2DPtr = std::shared_ptr<Texture2D>;

}  // namespace engine
