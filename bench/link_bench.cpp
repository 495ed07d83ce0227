// Frames delivered to the link's received-protocol callback over loopback,
// plain and keyed (RC4 then MPPC inbound, as after the key exchange), against
// a bare loop that reads a stream with recv(8192) and cuts frames: the plain
// stream, or for the like-for-like keyed pair the keyed one, deciphered and
// inflated by the same transform as the link's. The server sends a stream
// built in advance. Run it pinned to two CPUs (taskset -c A,B) so sender and
// reader each have one.

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "net/codec/Security.h"
#include "net/link/Link.h"
#include "net/octets/OctetsStream.h"

using Aio::Bytes;

namespace {

const Bytes kKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

Bytes PayloadOf(std::size_t size, unsigned seed) {
    // Half text-like, half random: realistic for compression.
    std::mt19937 rng(seed);
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = i % 2 ? static_cast<std::uint8_t>("role_move pos speed "[i % 20])
                     : static_cast<std::uint8_t>(rng());
    return b;
}

// The whole stream of `frames` frames, plain or as the server side of a
// keyed link writes it (each frame compressed and ciphered in turn).
Bytes Stream(int frames, std::size_t size, bool keyed) {
    Aio::CompressArc4Security out;
    out.SetParameter(Aio::Octets(kKey));
    const Bytes payload = PayloadOf(size, 1);
    Bytes stream;
    for (int i = 0; i < frames; ++i) {
        Aio::OctetsStream os;
        os.MarshalSize(i & 0x7F);
        os.MarshalBytes(payload);
        Aio::Octets& o = keyed ? out.Update(*os.Data()) : *os.Data();
        stream.insert(stream.end(), o.Data(), o.Data() + o.Count());
    }
    return stream;
}

// Accepts one connection on 127.0.0.1 and, once told to go, writes the
// stream with blocking sends as fast as the socket takes it, so the reader
// is what is measured. Nothing is sent before the reader's clock starts.
class Sender {
public:
    explicit Sender(const Bytes& stream) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 1) != 0)
            throw std::runtime_error("listen");
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this, &stream] {
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) return;
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [this] { return go_; });
            }
            std::size_t at = 0;
            while (at < stream.size()) {
                const ssize_t n = ::send(fd, stream.data() + at, stream.size() - at, MSG_NOSIGNAL);
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
            char c;
            ::recv(fd, &c, 1, 0);  // until the reader closes
            ::close(fd);
        });
    }
    ~Sender() {
        Go();  // a reader that failed early must not leave the thread waiting
        thread_.join();
        ::close(listen_);
    }
    int Port() const { return port_; }
    void Go() {
        {
            std::lock_guard lock(mutex_);
            go_ = true;
        }
        cv_.notify_one();
    }

private:
    int listen_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool go_ = false;
    std::thread thread_;
};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// CPU time of the calling thread: what the reader itself spends, user and
// system, whatever the sender does meanwhile.
double ThreadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Run {
    double seconds = 0;  // wall time from the sender's start to the last frame
    double cpu = 0;      // the reader's CPU time meanwhile
};

// The link from connected to the last frame delivered to its callback.
Run RunLink(const Bytes& stream, int frames, bool keyed) {
    Sender server(stream);
    Aio::Link link("127.0.0.1", server.Port(), 1 << 20, 0, 1 << 20);
    int got = 0;
    bool connected = false;
    link.OnConnected = [&] {
        connected = true;
        if (keyed) link.SetInputSecurity(kKey);  // what the key exchange installs
    };
    link.OnRecvProtocol = [&got](int, Aio::OctetsStream& s) {
        benchmark::DoNotOptimize(s.Data()->Data());
        ++got;
    };
    link.OnNetException = [](const std::string& m, const std::string&) { throw std::runtime_error(m); };
    link.Connect();
    while (!connected) {
        link.Process(1000);
        std::this_thread::sleep_for(std::chrono::microseconds(20));  // leave the CPU to the connect thread
    }
    const double cpu = ThreadCpuSeconds();
    const auto start = Clock::now();
    server.Go();
    while (got < frames)
        link.Process(1000);
    const Run run{Seconds(start), ThreadCpuSeconds() - cpu};
    link.Close();
    return run;
}

int ConnectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int rcv = 1 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcv, sizeof rcv);  // as the link does: before connecting
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("connect");
    return fd;
}

// The floor: recv(8192), decipher and inflate when keyed, cut frames by
// their compact sizes, hand out a view.
Run RunBare(const Bytes& stream, int frames, bool keyed) {
    Sender server(stream);
    const int fd = ConnectTo(server.Port());
    Aio::DecompressArc4Security in;
    in.SetParameter(Aio::Octets(kKey));
    Bytes buf;
    buf.reserve(1 << 20);
    std::size_t start = 0;
    int got = 0;
    Aio::Octets chunk(8192);
    const double cpu = ThreadCpuSeconds();
    const auto begin = Clock::now();
    server.Go();
    while (got < frames) {
        chunk.SetCount(0);
        chunk.Reserve(8192);
        const ssize_t n = ::recv(fd, chunk.Data(), 8192, 0);
        if (n <= 0) throw std::runtime_error("recv");
        chunk.SetCount(static_cast<int>(n));
        const Aio::Octets& bytes = keyed ? in.Update(chunk) : chunk;
        buf.insert(buf.end(), bytes.Data(), bytes.Data() + bytes.Count());
        for (;;) {
            std::size_t p = start;
            auto compact = [&](std::uint32_t& v) {
                if (p >= buf.size()) return false;
                const std::uint8_t b = buf[p];
                const std::size_t need = (b & 0xE0) == 0xE0 ? 5 : (b & 0xC0) == 0xC0 ? 4 : (b & 0x80) ? 2 : 1;
                if (buf.size() - p < need) return false;
                v = need == 1 ? b : 0;
                for (std::size_t i = need == 5 ? 1 : 0; need > 1 && i < need; ++i)
                    v = v << 8 | buf[p + i];
                if (need == 2) v &= 0x7FFF;
                if (need == 4) v &= 0x3FFFFFFF;
                p += need;
                return true;
            };
            std::uint32_t type = 0, length = 0;
            if (!compact(type) || !compact(length) || buf.size() - p < length) break;
            benchmark::DoNotOptimize(buf.data() + p);
            start = p + length;
            ++got;
        }
        if (start > 0) {
            buf.erase(buf.begin(), buf.begin() + static_cast<long>(start));
            start = 0;
        }
    }
    const Run run{Seconds(begin), ThreadCpuSeconds() - cpu};
    ::close(fd);
    return run;
}

// Each iteration reads the same stream through the bare loop and through the
// link, in alternating order, so both see the same moment of a shared and
// noisy machine. The reported time is the link's; "ratio" is bare time over
// link time for the repetition (1 means as fast as the bare loop); the CPU
// counters are the reader thread's own time per run, which the sender's
// speed does not hide. `bareKeyed` gives the bare loop the keyed stream and
// the link's own inbound transform.
void LinkVsBare(benchmark::State& state, int frames, std::size_t size, bool keyed, bool bareKeyed) {
    const Bytes plain = Stream(frames, size, false);
    const Bytes ours = keyed ? Stream(frames, size, true) : plain;
    const Bytes& bareStream = bareKeyed ? ours : plain;
    Run bareTotal;
    Run linkTotal;
    std::int64_t delivered = 0;
    bool bareFirst = true;
    for (auto _ : state) {
        Run bare;
        Run link;
        if (bareFirst) {
            bare = RunBare(bareStream, frames, bareKeyed);
            link = RunLink(ours, frames, keyed);
        } else {
            link = RunLink(ours, frames, keyed);
            bare = RunBare(bareStream, frames, bareKeyed);
        }
        bareFirst = !bareFirst;
        state.SetIterationTime(link.seconds);
        bareTotal.seconds += bare.seconds;
        bareTotal.cpu += bare.cpu;
        linkTotal.seconds += link.seconds;
        linkTotal.cpu += link.cpu;
        delivered += frames;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ratio"] = bareTotal.seconds / linkTotal.seconds;
    state.counters["bare_ms"] = 1e3 * bareTotal.seconds / n;
    state.counters["bare_cpu_ms"] = 1e3 * bareTotal.cpu / n;
    state.counters["link_cpu_ms"] = 1e3 * linkTotal.cpu / n;
    state.counters["frames/s"] = static_cast<double>(delivered) / linkTotal.seconds;
}

double Min(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

}  // namespace

BENCHMARK_CAPTURE(LinkVsBare, plain_small_32B, 100000, 32, false, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(LinkVsBare, keyed_small_32B, 100000, 32, true, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->ComputeStatistics("min", Min);
// Like for like: both sides run RC4 and MPPC over the same keyed bytes.
BENCHMARK_CAPTURE(LinkVsBare, keyed_small_32B_vs_keyed_bare, 100000, 32, true, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(LinkVsBare, plain_large_64KiB, 1000, 65536, false, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->ComputeStatistics("min", Min);
BENCHMARK_CAPTURE(LinkVsBare, keyed_large_64KiB, 1000, 65536, true, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->ComputeStatistics("min", Min);

BENCHMARK_MAIN();
