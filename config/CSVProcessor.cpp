/*
 * Runs a table stream against the routes of Config::TableRoutes(). Process looks up each name it
 * reads, hands the stream to the matching route, then reports what never came and runs the resolve
 * callbacks. The two listing methods walk the same routes, so their order matches that of Process.
 */
#include "config/CSVProcessor.h"

#include <string_view>
#include <unordered_map>

#include "config/TableRoutes.h"

namespace EffectorCfg {

namespace {

const Config::TableRoute* FindRoute(std::string_view name) {
    // Built on the first call and kept; it points into the route table, which must therefore stay
    // in place.
    static const auto index = [] {
        std::unordered_map<std::string_view, const Config::TableRoute*> m;
        for (const Config::TableRoute& r : Config::TableRoutes())
            m.emplace(r.name, &r);
        return m;
    }();
    const auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

}  // namespace

void CSVProcessor::Process(Config::Stream& os) {
    std::vector<const Config::TableRoute*> expected;
    for (const Config::TableRoute& r : Config::TableRoutes())
        expected.push_back(&r);
    while (const auto name = os.ReadCfg()) {
        const Config::TableRoute* route = FindRoute(*name);
        if (!route) {
            Errors.ConfigDataAdd(*name);
            os.SkipRestOfSegment();
            continue;
        }
        // A table that comes twice is no longer in this list the second time, yet it is
        // initialized again.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (*it == route) {
                expected.erase(it);
                break;
            }
        route->initialize(os, Errors);
    }
    for (const Config::TableRoute* r : expected)
        Errors.ConfigNull(r->name);
    // Linking waits for the end of the stream because a reference may name a table that arrives
    // later.
    for (const Config::TableRoute& r : Config::TableRoutes())
        if (r.resolve) r.resolve(Errors);
}

std::vector<std::string> CSVProcessor::ExpectedNames() {
    std::vector<std::string> out;
    for (const Config::TableRoute& r : Config::TableRoutes())
        out.emplace_back(r.name);
    return out;
}

std::vector<std::string> CSVProcessor::ResolveOrder() {
    std::vector<std::string> out;
    for (const Config::TableRoute& r : Config::TableRoutes())
        if (r.resolve) out.emplace_back(r.name);
    return out;
}

}  // namespace EffectorCfg
