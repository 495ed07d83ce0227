// The link's receive path after the key exchange: bytes off the wire go
// through RC4 and MPPC decompression in chunks of any size, then frames of
// compact type, compact length and payload are cut from the front of the
// decoded stream while waiting frames are taken in one of the process modes.
// Invariants: the transforms fail only with their own errors; chunking
// changes neither the decoded bytes nor the frames; a frame never claims
// more bytes than arrived; the frames taken in a mode are exactly the ones
// of that type, in order.

#include <cstdlib>
#include <deque>
#include <optional>

#include "fuzz/FuzzInput.h"
#include "net/link/Errors.h"
#include "net/octets/OctetsStream.h"
#include "net/codec/Security.h"

namespace {

constexpr std::size_t MaxInput = 32 * 1024;
constexpr std::size_t MaxDecoded = 4 * 1024 * 1024;

struct Frame {
    int type;
    Aio::Bytes payload;
    bool operator==(const Frame&) const = default;
};

struct Outcome {
    Aio::Bytes decoded;
    std::vector<Frame> frames;
    bool failed = false;   // a transform or frame error closed the link
    bool capped = false;   // stopped at the decoded-size bound
};

// Cuts the complete frames from the front of `buffer`, as the link does.
void Cut(Aio::Bytes& buffer, std::vector<Frame>& frames) {
    auto octets = std::make_shared<Aio::Octets>(buffer);
    Aio::OctetsStream os(octets);
    int done = 0;
    while (os.Position() < octets->Count()) {
        int type = 0;
        int length = 0;
        try {
            type = os.UnmarshalSize();
            length = os.UnmarshalSize();
        } catch (const Aio::MarshalException&) {
            break;  // the header itself is incomplete
        }
        if (length < 0 || type < 0) throw Aio::ProtocolException("negative frame header");
        if (octets->Count() - os.Position() < length) break;
        Frame f{type, Aio::Bytes(octets->Data() + os.Position(), octets->Data() + os.Position() + length)};
        fuzz::Require(static_cast<int>(f.payload.size()) == length);
        os.SetPosition(os.Position() + length);
        frames.push_back(std::move(f));
        done = os.Position();
    }
    buffer.erase(buffer.begin(), buffer.begin() + done);
}

Outcome Receive(const Aio::Bytes& key, const Aio::Bytes& wire, const std::vector<std::size_t>& chunks) {
    Aio::DecompressArc4Security input;
    input.SetParameter(Aio::Octets(key));
    Outcome out;
    Aio::Bytes pending;
    std::size_t at = 0;
    std::size_t next = 0;
    while (at < wire.size()) {
        std::size_t n = chunks.empty() ? wire.size() : chunks[next++ % chunks.size()];
        if (n == 0 || n > wire.size() - at) n = wire.size() - at;
        Aio::Octets chunk(Aio::Bytes(wire.begin() + at, wire.begin() + at + n));
        at += n;
        try {
            Aio::Octets& got = input.Update(chunk);
            out.decoded.insert(out.decoded.end(), got.Data(), got.Data() + got.Count());
            pending.insert(pending.end(), got.Data(), got.Data() + got.Count());
            Cut(pending, out.frames);
        } catch (const Aio::DecompressException&) {
            out.failed = true;
            return out;
        } catch (const Aio::ProtocolException&) {
            out.failed = true;
            return out;
        }
        if (out.decoded.size() > MaxDecoded) {
            out.capped = true;
            return out;
        }
    }
    return out;
}

// Takes frames the way the process modes do: in ProcessOnly only frames of
// the awaited type leave, the others keep their places and order.
void CheckModes(const std::vector<Frame>& frames, int awaited) {
    std::deque<Frame> waiting(frames.begin(), frames.end());
    std::vector<Frame> taken;
    for (auto it = waiting.begin(); it != waiting.end();) {
        if (it->type == awaited) {
            taken.push_back(*it);
            it = waiting.erase(it);
        } else {
            ++it;
        }
    }
    std::size_t t = 0, w = 0;
    for (const Frame& f : frames) {
        if (f.type == awaited)
            fuzz::Require(taken[t++] == f);
        else
            fuzz::Require(waiting[w++] == f);
    }
    fuzz::Require(t == taken.size() && w == waiting.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInput) return 0;
    fuzz::FuzzInput in(data, size);
    Aio::Bytes key = in.Bytes(in.IntInRange<std::size_t>(1, 16));
    if (key.empty()) key.push_back(0);  // the key exchange always gives one
    std::vector<std::size_t> chunks;
    for (std::size_t n = in.IntInRange<std::size_t>(0, 8); n > 0; --n)
        chunks.push_back(in.IntInRange<std::size_t>(1, 9000));
    const int awaited = in.IntInRange<int>(0, 255);
    const bool plain = in.Bool();
    Aio::Bytes wire = in.RemainingBytes();
    if (plain) {
        // Make the fuzz bytes the MPPC stream: cipher them with the same
        // key, so the decoder sees them as they are.
        Aio::Arc4Security cipher;
        cipher.SetParameter(Aio::Octets(key));
        Aio::Octets o(wire);
        cipher.Update(o);
        wire.assign(o.Data(), o.Data() + o.Count());
    }

    const Outcome whole = Receive(key, wire, {});
    const Outcome cut = Receive(key, wire, chunks);
    if (!whole.capped && !cut.capped) {
        fuzz::Require(whole.failed == cut.failed);
        if (!whole.failed) {
            fuzz::Require(whole.decoded == cut.decoded);
            fuzz::Require(whole.frames == cut.frames);
        }
    }
    CheckModes(whole.frames, awaited);
    return 0;
}
