/*
 * Builds analytics events in one shared record and hands them to the platform facade. An event is
 * named first, then given its hints, then sent; starting another one before sending discards the
 * first. Sending does not clear the record, so a second send would repeat the same event.
 */
#include "boot/startup/ClientLogger.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "platform/facade/PlatformHelper.h"

namespace Utils {

ClientLog& ClientLog::Instance() {
    static ClientLog instance;
    return instance;
}

void ClientLogger::newlog(std::string_view eventName) {
    ClientLog& log = ClientLog::Instance();
    log.eventName = std::string(eventName);
    log.hints = Platform::TextMap();
}

void ClientLogger::appendKV(std::string_view key, std::string_view value) {
    ClientLog& log = ClientLog::Instance();
    std::string k(key);
    if (log.hints.Find(k))
        throw std::invalid_argument(
            fmt::format("An item with the same key has already been added. Key: {}", key));
    log.hints.Set(k, std::string(value));
}

void ClientLogger::sendLog() {
    engine::GameObject* go = engine::GameObject::Find("/Platform");
    auto* facade = go ? go->GetComponent<Platform::PlatformHelper>() : nullptr;
    // Without a facade the event is not queued: it stays in the record until the next newlog
    // overwrites it.
    if (!facade) return;
    ClientLog& log = ClientLog::Instance();
    // A milestone that cannot be sent is logged: nothing waits on analytics.
    try {
        facade->RecordEvent(log.eventName, log.hints);
    } catch (const std::exception& e) {
        engine::Log::Error(fmt::format("the event {} could not be sent: {}", log.eventName, e.what()));
    }
}

void ClientLogger::updateConfirm(bool operation) {
    // The hint has to follow newlog, which empties the table, and precede sendLog.
    newlog("updateconfirm");
    appendKV("operation", operation ? "1" : "0");
    sendLog();
}

}  // namespace Utils
