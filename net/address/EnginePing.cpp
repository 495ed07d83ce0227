/*
 * Resolves a host, then sets a component on a scene object of its own and lets a coroutine watch
 * the engine ping until it is done or out of time. CreatePing fills in the address, callback and
 * time-out after AddComponent, and Start and Poll rely on them being set by then. Each way the
 * component finishes by itself goes through Report before the object is destroyed.
 */
#include "net/address/EnginePing.h"

#include <cstdint>

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "net/address/NameResolver.h"

namespace Utils {

void EnginePing::CreatePing(const std::string& hostOrIP, Callback callback) {
    CreatePing(hostOrIP, s_default_timeout, std::move(callback));
}

void EnginePing::CreatePing(const std::string& hostOrIP, int timeout, Callback callback) {
    if (!callback) return;
    std::string address;
    try {
        const auto found = Aio::NameResolver::Resolve(hostOrIP);
        if (!found.empty()) address = found.front().ToString();
    } catch (const std::exception& e) {
        engine::Log::Warning(e.what());
    }
    // A failed look-up and one without addresses both end here: the callback runs before
    // CreatePing returns, and no object is made.
    if (address.empty()) {
        callback(-3);
        return;
    }
    engine::GameObject* go = engine::GameObject::Create("EnginePing" + address);
    go->SetSurvivesSceneLoad(true);
    auto* ping = go->AddComponent<EnginePing>();
    ping->s_ip = address;
    ping->s_callback = std::move(callback);
    ping->s_timeout = timeout > 0 ? timeout : s_default_timeout;
}

void EnginePing::Start() {
    using engine::NetworkReachability;
    if (engine::Application::internetReachability == NetworkReachability::NotReachable) {
        Report(-1);
        Destroy(gameObject());
        return;
    }
    StartCoroutine(Poll());
}

engine::Task EnginePing::Poll() {
    ping_ = std::make_unique<engine::Ping>(s_ip);
    // Counted in 64 bits: a time-out near the integer limit must not wrap.
    const std::int64_t giveUpAt = 10 * static_cast<std::int64_t>(s_timeout) + 2;
    // With s_timeout 1 the limit is 12 waits, so -2 comes after about 1.2 s.
    for (std::int64_t waits = 0;;) {
        if (ping_->isDone()) {
            Report(ping_->time());
            Destroy(gameObject());
            co_return;
        }
        co_await engine::Seconds{0.1f};
        if (++waits >= giveUpAt) {
            Report(-2);
            ping_->DestroyPing();
            Destroy(gameObject());
            co_return;
        }
    }
}

void EnginePing::Report(int code) {
    // Once only: the callback is gone before it runs.
    Callback callback = std::move(s_callback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    s_callback = nullptr;
    if (callback) callback(code);
}

void EnginePing::OnDestroy() {
    s_callback = nullptr;
    ping_.reset();
}

}  // namespace Utils
