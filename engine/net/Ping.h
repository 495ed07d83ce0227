#pragma once
// The engine's ping facility: start an echo to an address, poll isDone, read
// the time. The work is done by a replaceable prober (the network layer
// installs an ICMP one; tests install scripted ones). A prober may finish on
// any thread; it reports through a shared probe record, so a ping released
// before the answer comes is never written to after it is gone.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// What a prober fills in. Shared between the ping and the prober.
struct PingProbe {
    std::atomic<bool> done{false};      // The prober has finished.
    std::atomic<int> timeMs{-1};        // Echo time in ms, -1 when there was no answer.
    std::atomic<bool> released{false};  // The ping gave up; the prober may stop early.

    void Finish(int ms) {
        timeMs = ms;
        done = true;
    }
};

class Ping {
public:
    using Prober = std::function<void(const std::string& address, std::shared_ptr<PingProbe> probe)>;

    // Starts at once through the installed prober. Without one the ping is
    // done at once with time -1.
    explicit Ping(std::string address);
    ~Ping();
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    const std::string& ip() const { return ip_; }
    bool isDone() const { return probe_ && probe_->done; }
    // The echo time in ms once done; -1 before that, on failure and after release.
    int time() const { return isDone() ? probe_->timeMs.load() : -1; }
    // Gives the probe up; later reports of the prober are ignored.
    void DestroyPing();

    static void SetProber(Prober prober);  // empty: none
    static bool HasProber();

private:
    std::string ip_;                    // The address pinged.
    std::shared_ptr<PingProbe> probe_;  // Null once released.
};

}  // namespace engine
