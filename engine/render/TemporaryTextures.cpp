// The pool behind RenderTexture::GetTemporary: full-screen passes take a few
// textures every frame, so returned ones are kept and handed out again
// rather than made anew.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

struct Pool {
    std::vector<RenderTexturePtr> free;  // Returned, ready for reuse (oldest first).
    std::vector<RenderTexturePtr> out;   // Handed out, not yet returned.
    int created = 0;                     // Textures the pool has made.
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

int Side(int v) {
    return std::clamp(v, 1, RenderTexture::kMaxTemporarySide);
}

}  // namespace

RenderTexturePtr RenderTexture::GetTemporary(int width, int height, int depth, RenderTextureFormat format,
                                             RenderTextureReadWrite readWrite) {
    Pool& pool = ThePool();
    width = Side(width);
    height = Side(height);
    RenderTexturePtr texture;
    auto it = std::find_if(pool.free.begin(), pool.free.end(), [&](const RenderTexturePtr& t) {
        return t->width() == width && t->height() == height && t->depth() == depth && t->format() == format &&
               t->readWrite() == readWrite;
    });
    if (it != pool.free.end()) {
        texture = *it;
        pool.free.erase(it);
        texture->wrapMode = TextureWrapMode::Repeat;
        texture->filterMode = FilterMode::Bilinear;
        texture->isPowerOfTwo = false;
    } else {
        ++pool.created;
        texture = std::make_shared<RenderTexture>(
            "TempBuffer " + std::to_string(pool.created) + " " + std::to_string(width) + "x" + std::to_string(height),
            width, height, depth, format, readWrite);
        texture->Create();
    }
    pool.out.push_back(texture);
    return texture;
}

void RenderTexture::ReleaseTemporary(const RenderTexturePtr& texture) {
    Pool& pool = ThePool();
    auto it = std::find(pool.out.begin(), pool.out.end(), texture);
    if (!texture || it == pool.out.end()) {
        Log::Error("ReleaseTemporary: " + (texture ? texture->name() : std::string("a missing texture")) +
                   " is not a temporary texture in use");
        return;
    }
    pool.out.erase(it);
    // The pool stays small: the oldest spare goes when it is full.
    if (pool.free.size() == kMaxPooled) pool.free.erase(pool.free.begin());
    pool.free.push_back(texture);
}

int RenderTexture::temporaryOutstanding() {
    return static_cast<int>(ThePool().out.size());
}

int RenderTexture::temporaryCreated() {
    return ThePool().created;
}

void RenderTexture::ResetTemporaryPool() {
    Pool& pool = ThePool();
    pool.free.clear();
    pool.out.clear();
    pool.created = 0;
}

}  // namespace engine
