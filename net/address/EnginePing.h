#pragma once
// A scene component that pings through the engine's ping facility without
// blocking: it polls every 0.1 s and reports the echo time in ms, or a
// negative code, to a callback exactly once, then removes its object.
//   -1 no network, -2 time-out, -3 the host cannot be resolved.

#include <functional>
#include <memory>
#include <string>

#include "engine/net/Ping.h"
#include "engine/scene/GameObject.h"

namespace Utils {

class EnginePing : public engine::GameBehaviour {
public:
    using Callback = std::function<void(int)>;

    static inline int s_default_timeout = 1;  // seconds

    static void CreatePing(const std::string& hostOrIP, Callback callback);
    static void CreatePing(const std::string& hostOrIP, int timeout, Callback callback);

    std::string s_ip;     // The address to ping.
    Callback s_callback;  // Told the result once; dropped on destruction.
    int s_timeout = 1;    // Seconds before giving up.

    void Start() override;
    void OnDestroy() override;

private:
    engine::Task Poll();
    void Report(int code);

    std::unique_ptr<engine::Ping> ping_;  // The running engine ping.
};

}  // namespace Utils
