/*
 * Starts a ping by giving the installed prober a probe record that both sides share, so either may
 * let go of it first.
 */
#include "engine/net/Ping.h"

#include <mutex>

namespace engine {

namespace {

std::mutex& ProberLock() {
    static std::mutex m;
    return m;
}

Ping::Prober& Installed() {
    static Ping::Prober p;
    return p;
}

}  // namespace

Ping::Ping(std::string address) : ip_(std::move(address)), probe_(std::make_shared<PingProbe>()) {
    Prober prober;
    {
        // The prober is copied out and called without the lock; a prober that called SetProber or
        // HasProber would otherwise deadlock.
        std::lock_guard lock(ProberLock());
        prober = Installed();
    }
    if (prober) {
        prober(ip_, probe_);
    } else {
        probe_->Finish(-1);
    }
}

Ping::~Ping() {
    DestroyPing();
}

void Ping::DestroyPing() {
    if (probe_) {
        // The flag is set before the reference is dropped, since afterwards the record can no
        // longer be reached from here.
        probe_->released = true;
        probe_.reset();
    }
}

void Ping::SetProber(Prober prober) {
    std::lock_guard lock(ProberLock());
    Installed() = std::move(prober);
}

bool Ping::HasProber() {
    std::lock_guard lock(ProberLock());
    return static_cast<bool>(Installed());
}

}  // namespace engine
