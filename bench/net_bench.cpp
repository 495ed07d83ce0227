// Network link codecs: MPPC decode against raw inflate of the same data, RC4
// against the library cipher, and marshalling of a typical protocol message.
// Throughput is decoded (or ciphered) output bytes per second.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <zlib.h>

#include <random>
#include <stdexcept>
#include <string>

#include "net/codec/Compress.h"
#include "net/codec/Decompress.h"
#include "net/octets/OctetsStream.h"
#include "net/codec/Security.h"

using Aio::Bytes;
using Aio::Octets;

namespace {

// Prepares compressed input, key and buffers ahead of the timed loops, so that these measure
// decoding, ciphering or marshalling. The two decoders take the same plain data, each in its own
// compressed form, cut into Chunk-sized pieces, and have to give back the plain size. The cipher
// pair uses one key and the same buffer sizes, and the message pair shares one writer, so the
// results within each pair can be compared.
constexpr std::size_t DataSize = 4 << 20;
constexpr std::size_t Chunk = 8192;

// Text shaped like protocol traffic: repeated field names, varying numbers.
const Bytes& TextData() {
    // Built on the first call, which happens while the benchmark's arguments are evaluated and so
    // outside the timed loop. The fixed seed gives the same text in each run.
    static const Bytes data = [] {
        std::mt19937 rng(1);
        static const char* fields[] = {
            "{\"role_id\":", ",\"level\":", ",\"exp\":", ",\"name\":\"player",
            "\",\"map\":",   ",\"pos\":[",  ",",         "],\"guild\":\"dragon\"}\n"};
        std::string s;
        while (s.size() < DataSize) {
            for (const char* f : fields) {
                s += f;
                s += std::to_string(rng() % 20000);
            }
        }
        // The size is checked only after a full round of eight fields, so the text can run past
        // DataSize and is cut back, perhaps in mid-field.
        s.resize(DataSize);
        return Bytes(s.begin(), s.end());
    }();
    return data;
}

const Bytes& RandomData() {
    static const Bytes data = [] {
        std::mt19937 rng(2);
        Bytes b(DataSize);
        for (auto& x : b)
            x = static_cast<std::uint8_t>(rng());
        return b;
    }();
    return data;
}

Bytes MppcCompress(const Bytes& plain) {
    Aio::Compress enc;
    Octets o(plain);
    Bytes wire = enc.Update(o).GetBytes();
    Octets rest;
    // All input has already gone through Update, so Final gets an empty buffer, and what it
    // returns goes after the Update output.
    const Bytes tail = enc.Final(rest).GetBytes();
    wire.insert(wire.end(), tail.begin(), tail.end());
    return wire;
}

Bytes DeflateRaw(const Bytes& plain) {
    z_stream zs{};
    // Negative window bits select raw deflate, without zlib header or checksum, over a 32 KiB
    // window. ZlibInflate has to pass the same -15 to read the stream.
    if (deflateInit2(&zs, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflate");
    // With deflateBound's worst-case size, a single Z_FINISH call can write the whole stream; the
    // buffer is then cut to the bytes really written.
    Bytes out(deflateBound(&zs, plain.size()));
    zs.next_in = const_cast<Bytef*>(plain.data());
    zs.avail_in = static_cast<uInt>(plain.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

void MppcDecode(benchmark::State& state, const Bytes& plain) {
    const Bytes wire = MppcCompress(plain);
    Octets chunk(static_cast<int>(Chunk));
    for (auto _ : state) {
        // The wire restarts from its first byte in each iteration, so the decoder must start
        // without history from the previous pass.
        Aio::Decompress dec;
        std::size_t produced = 0;
        for (std::size_t at = 0; at < wire.size(); at += Chunk) {
            // The last piece is shorter whenever the wire size is not a multiple of 8192.
            const std::size_t n = std::min(Chunk, wire.size() - at);
            chunk.Replace(wire, static_cast<int>(at), static_cast<int>(n));
            produced += static_cast<std::size_t>(dec.Update(chunk).Count());
        }
        if (produced != plain.size()) state.SkipWithError("wrong size");
        benchmark::DoNotOptimize(produced);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
    // Compressed size over plain size: 0.25 means the wire is a quarter of the data, and a value
    // above 1 means it grew.
    state.counters["ratio"] = static_cast<double>(wire.size()) / static_cast<double>(plain.size());
}

void ZlibInflate(benchmark::State& state, const Bytes& plain) {
    const Bytes wire = DeflateRaw(plain);
    Bytes out(64 * 1024);
    for (auto _ : state) {
        z_stream zs{};
        // Set up and torn down inside the loop, as MppcDecode does with its decoder, so both
        // timings include that cost.
        inflateInit2(&zs, -15);
        std::size_t produced = 0;
        for (std::size_t at = 0; at < wire.size(); at += Chunk) {
            zs.next_in = const_cast<Bytef*>(wire.data() + at);
            zs.avail_in = static_cast<uInt>(std::min(Chunk, wire.size() - at));
            // One 8192-byte piece can inflate to more than the 64 KiB buffer. A full buffer may
            // mean that more output is pending, so the loop goes round again even with no input
            // left. If avail_out ends at 0, 65536 bytes are counted and inflate runs again; if it
            // ends at 60000, 5536 are counted and the loop stops once the input is used up.
            do {
                zs.next_out = out.data();
                zs.avail_out = static_cast<uInt>(out.size());
                inflate(&zs, Z_NO_FLUSH);
                produced += out.size() - zs.avail_out;
            } while (zs.avail_in != 0 || zs.avail_out == 0);
        }
        inflateEnd(&zs);
        if (produced != plain.size()) state.SkipWithError("wrong size");
        benchmark::DoNotOptimize(produced);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
    state.counters["ratio"] = static_cast<double>(wire.size()) / static_cast<double>(plain.size());
}

void BM_MppcDecode_Text(benchmark::State& s) {
    MppcDecode(s, TextData());
}
void BM_ZlibInflate_Text(benchmark::State& s) {
    ZlibInflate(s, TextData());
}
void BM_MppcDecode_Random(benchmark::State& s) {
    MppcDecode(s, RandomData());
}
void BM_ZlibInflate_Random(benchmark::State& s) {
    ZlibInflate(s, RandomData());
}
BENCHMARK(BM_MppcDecode_Text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate_Text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MppcDecode_Random)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate_Random)->Unit(benchmark::kMillisecond);

const Octets& Rc4Key() {
    static const Octets key(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    return key;
}

void BM_Rc4(benchmark::State& state) {
    const auto size = static_cast<int>(state.range(0));
    Aio::Arc4Security rc4;
    // The key is set once, before timing, so the loop measures Update alone.
    rc4.SetParameter(Rc4Key());
    Octets buf(Bytes(size, 0x5A));
    for (auto _ : state) {
        rc4.Update(buf);
        // Makes the compiler treat the buffer's memory as used, so the writes to it are not
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_Rc4)->Arg(8 << 10)->Arg(1 << 20);

void BM_OpenSslRc4(benchmark::State& state) {
    // OpenSSL 3 keeps RC4 in the legacy provider. Loading a provider explicitly turns off the
    // automatic loading of the default one, so that is loaded here too. The statics keep this to
    // one load per process.
    static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* base = OSSL_PROVIDER_load(nullptr, "default");
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    if (!legacy || !base || !cipher) {
        state.SkipWithError("RC4 not available from the legacy provider");
        return;
    }
    const auto size = static_cast<int>(state.range(0));
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // RC4 takes a 16-byte key by default, which is the length of Rc4Key, and has no IV, hence the
    // final null.
    EVP_EncryptInit_ex(ctx, cipher, nullptr, Rc4Key().Data(), nullptr);
    Bytes buf(size, 0x5A);
    int outLen = 0;
    for (auto _ : state) {
        // Ciphers in place. The key stream runs on from one iteration to the next, so the buffer's
        // content keeps changing while the work stays the same.
        EVP_EncryptUpdate(ctx, buf.data(), &outLen, buf.data(), size);
        benchmark::ClobberMemory();
    }
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_OpenSslRc4)->Arg(8 << 10)->Arg(1 << 20);

// A typical protocol message: ids, a level, experience, a name, a position,
// a short byte string and a small list.
void MarshalMessage(Aio::OctetsStream& os) {
    os.MarshalInt(123456).MarshalShort(42).MarshalLong(987654321012LL).MarshalString("Sword Saint");
    os.MarshalFloat(10.5f).MarshalFloat(2.25f).MarshalFloat(-7.75f);
    static const Bytes token(16, 0xAB);
    // The 5 is the element count of the list that follows; BM_UnmarshalMessage reads it back to
    // know how many ints to take.
    os.MarshalBytes(token).MarshalSize(5);
    for (int i = 0; i < 5; ++i)
        os.MarshalInt(1000 + i);
}

void BM_MarshalMessage(benchmark::State& state) {
    Aio::OctetsStream os;
    for (auto _ : state) {
        os.Reset();
        MarshalMessage(os);
        benchmark::DoNotOptimize(os.Data()->Data());
    }
}
BENCHMARK(BM_MarshalMessage);

void BM_UnmarshalMessage(benchmark::State& state) {
    Aio::OctetsStream os;
    MarshalMessage(os);
    for (auto _ : state) {
        // Goes back to the start, so that one marshalled message serves all iterations.
        os.SetPosition(0);
        std::int64_t sum = os.UnmarshalInt() + os.UnmarshalShort() + os.UnmarshalLong();
        sum += static_cast<std::int64_t>(os.UnmarshalString().size());
        sum += static_cast<std::int64_t>(os.UnmarshalFloat() + os.UnmarshalFloat() + os.UnmarshalFloat());
        sum += static_cast<std::int64_t>(os.UnmarshalBytes().size());
        for (int n = os.UnmarshalSize(); n > 0; --n)
            sum += os.UnmarshalInt();
        // Each field feeds into sum, and using sum here keeps the reads from being optimised away.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_UnmarshalMessage);

}  // namespace

BENCHMARK_MAIN();
