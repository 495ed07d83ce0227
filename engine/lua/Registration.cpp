/*
 * Runs the binding operations that fill a Lua state and reports on what they registered.
 * RegistrationTask is stepped once a frame: its first Step gathers the operations and each slice
 * goes on at next_, while RegisterNow runs a list in one go. RegistryStats and CheckRegistry then
 * walk the entries of the state's BindState in registration order. The check also takes over the
 * failures that Step stored there and compares the records with the real Lua tables, so it belongs
 * after the last operation.
 */
#include "engine/lua/Registration.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/log/Log.h"
#include "engine/lua/Binder.h"
#include "engine/lua/Class.h"
#include "engine/text/NumberText.h"

namespace engine::lua {

RegistrationTask::RegistrationTask(lua_State* L, std::vector<BindListSource> lists, Hooks hooks)
    : L_(L), lists_(std::move(lists)), hooks_(std::move(hooks)) {
    // The clock gets a default here because Step calls it without a test. The other hooks may stay
    // empty and are tested before use.
    if (!hooks_.clock) {
        hooks_.clock = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    }
}

// Gives way to the next frame at most once per call, and only while operations remain. After
// completion it returns true and does nothing, so the hooks at the end run once.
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
        // Taken after the lists are gathered, so neither the one-second marks nor the logged time
        // includes the gathering. It is not reset per slice, so time spent between frames counts
        // too.
        start_ = hooks_.clock();
    }
    const std::size_t n = ops_.size();
    ++frames_;
    while (next_ < n) {
        // Advanced before the operation runs, so one that throws is not tried again on the next
        // frame.
        const std::size_t i = next_++;
        try {
            // An empty std::function throws here as well and is recorded as a failure, whereas
            // RegisterNow skips it.
            ops_[i](L_);
        } catch (const std::exception& e) {
            // Start-up goes on without that type; the self-check reports it.
            std::string text = std::string("registration ") + std::to_string(i) + " failed: " + e.what();
            Log::Error(text);
            BindStateOf(L_).failures.push_back(std::move(text));
        }
        // With n = 200, i = 0 gives 2 and i = 50 gives 2 + floor(5.0) = 7. An empty list never
        // gets here, so n is not 0 in the division.
        int v = 2 + static_cast<int>(std::floor(20.0 * static_cast<double>(i) / static_cast<double>(n)));
        // Both conditions must hold, so a slice runs past its mark until v rises. The mark moves
        // by one second per report, not to the current time: after a single operation of 3.5 s the
        // marks 2 and 3 are already behind, and the next two rises of v each end a slice.
        if (v > lastReported_ && hooks_.clock() - start_ > nextMark_) {
            lastReported_ = v;
            nextMark_ += 1;
            report(v);
            if (next_ < n) return false;
        }
    }
    report(20);
    // One line per start-up, for the loading time's share of the registry.
    Log::Info("script registration: " + std::to_string(n) + " operations in " +
              FixedText((hooks_.clock() - start_) * 1000.0, 1) + " ms over " + std::to_string(frames_) +
              " frame(s)");
    if (hooks_.openLibraries) hooks_.openLibraries();
    // Set before the complete hook runs, so that code called from it already sees Done() as true.
    done_ = true;
    if (hooks_.complete) hooks_.complete();
    return true;
}

const char* KindName(EntryKind kind) {
    switch (kind) {
        case EntryKind::Component:
            return "component";
        case EntryKind::PlainCtor:
            return "class";
        case EntryKind::PlainNoCtor:
            return "class, no constructor";
        case EntryKind::Record:
            return "record";
        case EntryKind::Asset:
            return "engine object";
        case EntryKind::Enumeration:
            return "enumeration";
    }
    return "?";
}

// Reads only the stored records and leaves the Lua stack alone. Entries come out in registration
// order, with index as their position.
std::vector<EntryStats> RegistryStats(lua_State* L) {
    BindState& bs = BindStateOf(L);
    std::vector<EntryStats> out;
    out.reserve(bs.entries.size());
    for (std::size_t i = 0; i < bs.entries.size(); ++i) {
        const EntryRecord& e = bs.entries[i];
        EntryStats s;
        s.index = i;
        s.name = e.name;
        s.hidden = e.hidden;
        // The first match wins, so the order matters: a component is sorted out before the engine
        // object test, which leaves Asset for engine objects that are not components. A record
        // counts as Record whether or not it has a constructor.
        if (e.isEnum)
            s.kind = EntryKind::Enumeration;
        else if (e.type != nullptr && e.type->isComponent)
            s.kind = EntryKind::Component;
        else if (e.type != nullptr && e.type->isRecord)
            s.kind = EntryKind::Record;
        else if (e.type != nullptr && e.type->isEngineObject)
            s.kind = EntryKind::Asset;
        else
            s.kind = e.hasCtor ? EntryKind::PlainCtor : EntryKind::PlainNoCtor;
        if (e.parent != nullptr)
            if (const EntryRecord* p = bs.Find(e.parent)) s.parent = p->name;
        // An accessor is one (name, placement) however many of getter and
        // setter it has.
        std::set<std::pair<std::string, bool>> accessors;
        for (const MemberRecord& m : e.members) {
            // Methods are counted per record, before the accessor set is used, so two method
            // records with one name count twice.
            if (m.kind == 'm') {
                ++s.operations;
                continue;
            }
            if (e.isEnum) {
                ++s.constants;
                continue;
            }
            // A property with a getter and a setter has two records but counts once, under the
            // origin of the first. A static and an instance member of the same name count as two.
            if (!accessors.insert({m.name, m.isStatic}).second) continue;
            switch (m.origin) {
                case 'c':
                    ++s.constants;
                    break;
                case 'p':
                    ++s.properties;
                    break;
                default:
                    ++s.fields;
                    break;
            }
        }
        out.push_back(std::move(s));
    }
    return out;
}

void RegisterNow(lua_State* L, const BindList& list) {
    for (const BindFn& op : list)
        if (op) op(L);
}

// Collects every problem it finds instead of stopping at the first, and restores the stack to top
// after each entry and member.
SelfCheckReport CheckRegistry(lua_State* L) {
    BindState& bs = BindStateOf(L);
    SelfCheckReport report;
    report.entries = bs.entries.size();
    report.problems = bs.failures;
    std::set<std::string> names;
    std::set<const TypeInfo*> seen;
    const int top = lua_gettop(L);
    for (const EntryRecord& e : bs.entries) {
        if (e.isEnum)
            ++report.enums;
        else
            ++report.classes;
        // Hidden entries are left out, since they are not looked up by name and may share one.
        if (!e.hidden && !names.insert(e.name).second) report.problems.push_back("duplicate name " + e.name);
        // A base must be registered before the entry that names it.
        for (const TypeInfo* t = e.base; t != nullptr; t = t->base) {
            // Walks the whole base chain. Ancestors that were never registered are passed over;
            // one that is registered but not yet seen comes later in the list, and is reported
            // once per entry.
            const EntryRecord* b = bs.Find(t);
            if (b != nullptr && !seen.count(t)) {
                report.problems.push_back(e.name + " is registered before its base " + b->name);
                break;
            }
        }
        // Added only after the entry's own bases were checked, so seen holds just the types
        // registered earlier.
        if (e.type) seen.insert(e.type);
        // Reachable by name.
        if (!e.hidden) {
            // Follows a dotted name one table at a time: "A.B" goes from the globals to A and then
            // to B. lua_remove drops the table just searched, so one value is left on the stack.
            // The loop ends at the first part that is not a table, before anything would be
            // indexed in it.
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
            // Compares identity without metamethods: the name must lead to the very table that was
            // registered, not just to some table.
            if (!found || !lua_rawequal(L, -1, -2))
                report.problems.push_back(e.name + " is not reachable by its name");
            lua_settop(L, top);
        }
        for (const MemberRecord& m : e.members) {
            // Enumeration constants sit directly in the class table. For classes, the record's
            // kind and placement choose the table, with 'c' records looked up among the getters.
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
