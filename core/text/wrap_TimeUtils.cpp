/*
 * Registers Utils.TimeUtils for scripts. Functions that return a date go through ToScript, which
 * converts the calendar fields into the script's own date record; those returning numbers are
 * bound directly.
 */
#include "core/text/TimeUtils.h"
#include "core/wrap_Core.h"
#include "engine/lua/Class.h"
#include "engine/lua/DateTime.h"

namespace {

using Utils::TimeUtils;

// The script-side date-time record for a moment split into calendar fields.
engine::lua::DateTime ToScript(const Utils::DateTime& dt) {
    engine::lua::DateTime out(dt.Year, dt.Month, dt.Day, dt.Hour, dt.Minute, dt.Second, 0);
    // The constructor is given 0 as its last argument because this sum brings in the whole
    // fraction, milliseconds included. Adding Millisecond too would count it twice: 1500.25 ms has
    // 5002500 ticks below the second.
    out.ticks += dt.TicksWithinSecond;
    out.kind = dt.IsUtc ? engine::lua::DateTime::Utc : engine::lua::DateTime::Local;
    return out;
}

engine::lua::DateTime Epoch() {
    return ToScript(TimeUtils::time19700101Utc);
}

engine::lua::DateTime Ms2DateTime(double msSince1970, bool useUTC) {
    return ToScript(TimeUtils::Ms2DateTime(msSince1970, useUTC));
}

std::string Format(const std::string& format, std::int64_t msSince1970, bool useUTC) {
    return TimeUtils::Format(format, msSince1970, useUTC);
}

}  // namespace

void BindTimeUtils(lua_State* L) {
    using namespace engine::lua;
    Class<TimeUtils>(L, "Utils.TimeUtils")
        .ctor<Args<>>()
        .staticProperty<&Epoch>("time19700101Utc")
        .staticMethod<&TimeUtils::GetLocalTime>("GetLocalTime")
        .staticMethod<&TimeUtils::DateTime2Ms>("DateTime2Ms")
        .staticMethod<&Ms2DateTime>("Ms2DateTime")
        .staticMethod<&Format>("Format")
        .finish();
}
