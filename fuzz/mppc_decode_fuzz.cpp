// MPPC decoding of arbitrary input fed in arbitrary chunks. Checks that the
// decoder never reads or writes out of bounds, fails only with its decode
// error, fails for good once failed, and that chunking changes neither the
// decoded bytes nor whether the stream fails.

#include "fuzz/FuzzInput.h"

#include <cstdlib>

#include "net/codec/Decompress.h"
#include "net/link/Errors.h"

namespace {

constexpr std::size_t MaxInput = 64 * 1024;
constexpr std::size_t MaxOutput = 8 * 1024 * 1024;

struct Result {
    Aio::Bytes out;
    bool failed = false;
};

// Decodes the chunks in turn; stops at the output cap (reported as capped).
Result Decode(const std::vector<Aio::Bytes>& chunks, bool& capped) {
    Aio::Decompress d;
    Result r;
    for (const auto& c : chunks) {
        Aio::Octets o(c);
        try {
            Aio::Octets& got = d.Update(o);
            r.out.insert(r.out.end(), got.Data(), got.Data() + got.Count());
        } catch (const Aio::DecompressException&) {
            r.failed = true;
            Aio::Octets again(Aio::Bytes{0x41, 0x41});
            try {
                d.Update(again);
                std::abort();  // a failed decoder must stay failed
            } catch (const Aio::DecompressException&) {
            }
            break;
        }
        if (r.out.size() > MaxOutput) {
            capped = true;
            break;
        }
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInput) return 0;
    fuzz::FuzzInput fdp(data, size);
    const std::size_t cut = fdp.IntInRange<std::size_t>(0, 64);
    // The first bytes choose chunk sizes, the rest is the compressed stream.
    const Aio::Bytes sizes = fdp.Bytes(cut);
    const Aio::Bytes stream = fdp.RemainingBytes();

    std::vector<Aio::Bytes> whole{stream};
    std::vector<Aio::Bytes> chunks;
    std::size_t at = 0, k = 0;
    while (at < stream.size()) {
        const std::size_t want = sizes.empty() ? 1 : std::max<std::size_t>(1, sizes[k++ % sizes.size()]);
        const std::size_t n = std::min(stream.size() - at, want);
        chunks.emplace_back(stream.begin() + at, stream.begin() + at + n);
        at += n;
    }

    bool capped = false;
    const Result a = Decode(whole, capped);
    const Result b = Decode(chunks, capped);
    if (capped) return 0;
    if (a.failed != b.failed) std::abort();
    if (!a.failed && a.out != b.out) std::abort();
    return 0;
}
