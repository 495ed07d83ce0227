#include "engine/lua/Registration.h"

#include <chrono>
#include <cmath>
#include <set>

#include "engine/log/Log.h"
#include "engine/lua/Binder.h"
#include "engine/lua/Class.h"

namespace engine::lua {

RegistrationTask::RegistrationTask(lua_State* L, std::vector<BindListSource> lists, Hooks hooks)
    : L_(L), lists_(std::move(lists)), hooks_(std::move(hooks)) {
    if (!hooks_.clock) {
        hooks_.clock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    }
}

bool RegistrationTask::Step() {
    if (done_) return true;
    auto report = [this](int v) {
        if (hooks_.progress) hooks_.progress(v);
    };
    if (!started_) {
        started_ = true;
        report(1);
        for (auto& list : lists_) {
            if (!list) continue;  // a list that is not there adds nothing
            BindList ops = list();
            for (auto& op : ops)
                ops_.push_back(std::move(op));
        }
        report(5);
        start_ = hooks_.clock();
    }
    const std::size_t n = ops_.size();
    while (next_ < n) {
        const std::size_t i = next_++;
        try {
            ops_[i](L_);
        } catch (const std::exception& e) {
            Log::Error(std::string("registration ") + std::to_string(i) + " failed: " + e.what());
        }
        int v = 2 + static_cast<int>(std::floor(20.0 * static_cast<double>(i) / static_cast<double>(n)));
        if (v > lastReported_ && hooks_.clock() - start_ > nextMark_) {
            lastReported_ = v;
            nextMark_ += 1;
            report(v);
            if (next_ < n) return false;
        }
    }
    report(20);
    if (hooks_.openLibraries) hooks_.openLibraries();
    done_ = true;
    if (hooks_.complete) hooks_.complete();
    return true;
}

void RegisterNow(lua_State* L, const BindList& list) {
    for (const BindFn& op : list)
        if (op) op(L);
}

SelfCheckReport CheckRegistry(lua_State* L) {
    BindState& bs = BindStateOf(L);
    SelfCheckReport report;
    report.entries = bs.entries.size();
    std::set<std::string> names;
    std::set<const TypeInfo*> seen;
    const int top = lua_gettop(L);
    for (const EntryRecord& e : bs.entries) {
        if (e.isEnum)
            ++report.enums;
        else
            ++report.classes;
        if (!e.hidden && !names.insert(e.name).second) report.problems.push_back("duplicate name " + e.name);
        // A base must be registered before the entry that names it.
        for (const TypeInfo* t = e.base; t != nullptr; t = t->base) {
            const EntryRecord* b = bs.Find(t);
            if (b != nullptr && !seen.count(t)) {
                report.problems.push_back(e.name + " is registered before its base " + b->name);
                break;
            }
        }
        if (e.type) seen.insert(e.type);
        // Reachable by name.
        if (!e.hidden) {
            lua_pushvalue(L, LUA_GLOBALSINDEX);
            std::size_t start = 0;
            bool found = true;
            while (found) {
                std::size_t dot = e.name.find('.', start);
                std::string part =
                    e.name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
                lua_getfield(L, -1, part.c_str());
                lua_remove(L, -2);
                found = lua_istable(L, -1);
                if (dot == std::string::npos) break;
                start = dot + 1;
            }
            lua_rawgeti(L, LUA_REGISTRYINDEX, e.classRef);
            if (!found || !lua_rawequal(L, -1, -2))
                report.problems.push_back(e.name + " is not reachable by its name");
            lua_settop(L, top);
        }
        for (const MemberRecord& m : e.members) {
            int ref = e.classRef;
            if (!e.isEnum) {
                switch (m.kind) {
                    case 'm':
                        ref = m.isStatic ? e.classRef : e.methodsRef;
                        break;
                    case 'g':
                    case 'c':
                        ref = m.isStatic ? e.sgettersRef : e.gettersRef;
                        break;
                    case 's':
                        ref = m.isStatic ? e.ssettersRef : e.settersRef;
                        break;
                }
            }
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_getfield(L, -1, m.name.c_str());
            if (lua_isnil(L, -1))
                report.problems.push_back("member " + e.name + "." + m.name + " is not reachable");
            lua_settop(L, top);
        }
    }
    return report;
}

}  // namespace engine::lua
