/*
 * Stores and returns Texture2D pixels, encodes them as JPEG through libjpeg, and gives the texture
 * enums their names. EncodeToJPG checks the size, flips the rows and drops alpha, then hands a
 * plain RGB buffer to EncodeRgb, which drives the library. A fatal library error jumps from
 * OnJpegError back into EncodeRgb, which returns false with the message, and EncodeToJPG throws
 * that as an exception.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

namespace engine {

std::vector<Color32> Texture2D::GetPixels32() const {
    if (!pixels_.empty()) return pixels_;
    // Sides are raised to at least 0 before multiplying, so a negative size gives an empty list
    // and not a huge count.
    return std::vector<Color32>(static_cast<std::size_t>(std::max(width(), 0)) * std::max(height(), 0));
}

void Texture2D::SetPixels32(std::span<const Color32> pixels) {
    // A 4 x 2 texture takes exactly 8 pixels. The check comes before the assignment, so a refused
    // call keeps the old pixels.
    const std::size_t want = static_cast<std::size_t>(std::max(width(), 0)) * std::max(height(), 0);
    if (pixels.size() != want)
        throw std::invalid_argument("SetPixels32: " + std::to_string(pixels.size()) + " pixels for a " +
                                    std::to_string(width()) + " x " + std::to_string(height()) + " texture");
    pixels_.assign(pixels.begin(), pixels.end());
}

namespace {

// libjpeg reports fatal errors through error_exit, which by default ends
// the process; ours jumps back to the encoder instead.
struct JpegError {
    jpeg_error_mgr mgr;  // The library's part; must come first.
    std::jmp_buf jump;   // Where error_exit returns to.
    char message[JMSG_LENGTH_MAX];  // The library's text of the failure.
};

void OnJpegError(j_common_ptr info) {
    // The library knows only its own part; as mgr is the first member, its address is also that of
    // the surrounding JpegError.
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    // The library does not expect error_exit to return, so control has to leave by the jump.
    std::longjmp(err->jump, 1);
}

// Plain C state only between setjmp and longjmp, so the jump skips no
// destructor. `rgb` is top-down, three bytes a pixel. On success *out holds
// a malloc'd buffer the caller frees.
bool EncodeRgb(const unsigned char* rgb, int width, int height, int quality, unsigned char** out,
               unsigned long* outSize, char* message) {
    jpeg_compress_struct info;
    JpegError err;
    // The error manager must be in place before jpeg_create_compress, which already reports
    // failures through it.
    info.err = jpeg_std_error(&err.mgr);
    // Set after jpeg_std_error, which fills in the default handlers and would overwrite this one.
    err.mgr.error_exit = &OnJpegError;
    err.message[0] = '\0';
    *out = nullptr;
    *outSize = 0;
    // The direct call gives 0 and goes on below; a longjmp comes back here with 1 and takes the
    // failure branch.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::free(*out);
        *out = nullptr;
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        return false;
    }
    jpeg_create_compress(&info);
    // With *out null the library allocates the buffer itself, and it stores the final address and
    // size when compression finishes.
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; they also choose a quality, so
    // ours has to follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    // The library advances next_scanline as it accepts rows, so the loop keeps no counter of its
    // own.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(rgb + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeToJPG(const Texture2D& texture, int quality) {
    const int w = texture.width();
    const int h = texture.height();
    // Checked before any buffer is sized, so the products below work on positive sides that the
    // library accepts.
    if (w <= 0 || h <= 0 || w > JPEG_MAX_DIMENSION || h > JPEG_MAX_DIMENSION)
        throw std::runtime_error("EncodeToJPG: texture '" + texture.name() + "' has no encodable size (" +
                                 std::to_string(w) + " x " + std::to_string(h) + ")");
    // A texture whose pixels were never set still encodes, as a black image.
    const std::vector<Color32> pixels = texture.GetPixels32();
    // Our rows run bottom-up, JPEG's top-down; alpha has no place in JPEG.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        // With h = 3, output row 0 reads source row 2 and output row 2 reads source row 0. The
        // casts make the offsets size_t, so large images do not overflow int.
        const Color32* src = pixels.data() + static_cast<std::size_t>(h - 1 - y) * w;
        unsigned char* dst = rgb.data() + static_cast<std::size_t>(y) * w * 3;
        for (int x = 0; x < w; ++x) {
            dst[3 * x] = src[x].r;
            dst[3 * x + 1] = src[x].g;
            dst[3 * x + 2] = src[x].b;
        }
    }
    unsigned char* out = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX];
    if (!EncodeRgb(rgb.data(), w, h, std::clamp(quality, 1, 100), &out, &size, message))
        throw std::runtime_error(std::string("EncodeToJPG: ") + message);
    std::vector<std::uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

const char* TextureFormatName(TextureFormat format) {
    // Without a default case, compilers can warn when a new format has no name here.
    switch (format) {
        case TextureFormat::Alpha8: return "Alpha8";
        case TextureFormat::RGB24: return "RGB24";
        case TextureFormat::RGBA32: return "RGBA32";
        case TextureFormat::ARGB32: return "ARGB32";
        case TextureFormat::RGB565: return "RGB565";
        case TextureFormat::DXT1: return "DXT1";
        case TextureFormat::DXT5: return "DXT5";
        case TextureFormat::ETC_RGB4: return "ETC_RGB4";
        case TextureFormat::ETC2_RGBA8: return "ETC2_RGBA8";
        case TextureFormat::ASTC_6x6: return "ASTC_6x6";
    }
    return "Unknown";
}

const char* FilterModeName(FilterMode mode) {
    switch (mode) {
        case FilterMode::Point: return "Point";
        case FilterMode::Bilinear: return "Bilinear";
        case FilterMode::Trilinear: return "Trilinear";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

}  // namespace engine
