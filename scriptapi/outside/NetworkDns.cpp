#include "scriptapi/outside/NetworkDns.h"

#include <cctype>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "engine/log/Log.h"
#include "net/address/NameResolver.h"

namespace scriptapi {

namespace {

// One look-up handed to a worker: the waiter may give up and leave, the
// worker still writes here safely.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;                         // The worker has answered.
    std::vector<IPAddress> addresses;              // Its answer.
    std::optional<std::string> error;              // Or why it failed.
};

std::vector<IPAddress> ResolveNow(const std::string& name) {
    std::vector<IPAddress> found;
    try {
        found = Aio::NameResolver::Resolve(name);
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot resolve host '" + name + "': " + e.what());
    }
    if (found.empty()) throw std::runtime_error("cannot resolve host '" + name + "': no address found");
    return found;
}

bool IsLabelChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}

}  // namespace

void Dns::CheckName(const std::string& name) {
    if (IPAddress::TryParse(name)) return;
    const auto invalid = [&](const char* why) {
        std::string shown = name.size() > 64 ? name.substr(0, 64) + "..." : name;
        throw std::runtime_error("'" + shown + "' is not a valid host name: " + why);
    };
    if (name.empty()) invalid("it is empty");
    if (name.size() > kMaxNameLength) invalid("it is longer than 253 characters");
    std::size_t label = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '.') {
            // One trailing dot (the root) is allowed; empty labels are not.
            if (label == 0) invalid("it has an empty label");
            label = 0;
            continue;
        }
        if (!IsLabelChar(c)) invalid("it holds a character other than letters, digits, '-', '_' and '.'");
        if (++label > 63) invalid("a label is longer than 63 characters");
    }
}

std::vector<IPAddress> Dns::Resolve(const std::string& name, std::chrono::milliseconds limit) {
    CheckName(name);
    if (auto literal = IPAddress::TryParse(name)) return {*literal};
    // The system resolver has no time-out of its own, so it runs on a
    // worker that this call stops waiting for.
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, name] {
        std::vector<IPAddress> found;
        std::optional<std::string> error;
        try {
            found = ResolveNow(name);
        } catch (const std::exception& e) {
            error = e.what();
        }
        std::lock_guard lock(lookup->mutex);
        lookup->addresses = std::move(found);
        lookup->error = std::move(error);
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    std::unique_lock lock(lookup->mutex);
    if (!lookup->done.wait_for(lock, limit, [&] { return lookup->finished; }))
        throw std::runtime_error("cannot resolve host '" + name + "': no answer within " +
                                 std::to_string(limit.count()) + " ms");
    if (lookup->error) throw std::runtime_error(*lookup->error);
    return lookup->addresses;
}

std::vector<IPAddress> Dns::GetHostAddresses(const std::string& name) {
    return Resolve(name, kResolveLimit);
}

std::shared_ptr<IPHostEntry> Dns::GetHostEntry(const std::string& name) {
    auto entry = std::make_shared<IPHostEntry>();
    entry->AddressList = Resolve(name, kResolveLimit);
    entry->HostName = name;
    return entry;
}

std::string Dns::GetHostName() {
    return Aio::NameResolver::LocalHostName();
}

void Dns::BeginGetHostEntry(const std::string& name, HostEntryCallback done) {
    CheckName(name);
    std::thread([name, done = std::move(done)]() mutable {
        std::shared_ptr<IPHostEntry> entry;
        try {
            auto found = std::make_shared<IPHostEntry>();
            found->AddressList = ResolveNow(name);
            found->HostName = name;
            entry = std::move(found);
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("Dns.BeginGetHostEntry: ") + e.what());
        }
        done(entry);
        // The callback's targets go here too, off the main thread; the
        // binder queues a script function's release for the main thread.
        done.Clear();
    }).detach();
}

}  // namespace scriptapi
