#include "engine/lua/EngineBindings.h"

#include "engine/log/Log.h"
#include "engine/lua/Class.h"
#include "engine/lua/DateTime.h"

namespace engine::lua {

namespace {

// The engine log as scripts call it.
struct DebugLog {
    static void Info(const std::string& text) { Log::Info(text); }
    static void Warning(const std::string& text) { Log::Warning(text); }
    static void Error(const std::string& text) { Log::Error(text); }
};

void BindDebug(lua_State* L) {
    Class<DebugLog>(L, "Debug")
        .staticMethod<&DebugLog::Info>("Log")
        .staticMethod<&DebugLog::Warning>("LogWarning")
        .staticMethod<&DebugLog::Error>("LogError")
        .finish();
}

void BindDateTime(lua_State* L) {
    Class<DateTime>(L, "DateTime")
        .record()
        .ctor<Args<>, Args<int, int, int>, Args<int, int, int, int, int, int>,
              Args<int, int, int, int, int, int, int>>()
        .staticProperty<&DateTime::Now>("Now")
        .staticProperty<&DateTime::UtcNow>("UtcNow")
        .staticMethod<&DateTime::FromUnixSeconds>("FromUnixSeconds")
        .staticMethod<&DateTime::IsLeapYear>("IsLeapYear")
        .staticMethod<&DateTime::DaysInMonth>("DaysInMonth")
        .property<&DateTime::Year>("Year")
        .property<&DateTime::Month>("Month")
        .property<&DateTime::Day>("Day")
        .property<&DateTime::Hour>("Hour")
        .property<&DateTime::Minute>("Minute")
        .property<&DateTime::Second>("Second")
        .property<&DateTime::Millisecond>("Millisecond")
        .property<&DateTime::DayOfWeek>("DayOfWeek")
        .property<&DateTime::DayOfYear>("DayOfYear")
        .property<&DateTime::Ticks>("Ticks")
        .field<&DateTime::kind>("Kind")
        .method<&DateTime::ToUnixSeconds>("ToUnixSeconds")
        .method<&DateTime::AddSeconds>("AddSeconds")
        .method<&DateTime::AddMilliseconds>("AddMilliseconds")
        .method<&DateTime::AddMinutes>("AddMinutes")
        .method<&DateTime::AddHours>("AddHours")
        .method<&DateTime::AddDays>("AddDays")
        .method<&DateTime::SecondsSince>("SecondsSince")
        .finish();
}

}  // namespace

BindList GetEngineBindList() {
    return {&BindDebug, &BindDateTime};
}

}  // namespace engine::lua
