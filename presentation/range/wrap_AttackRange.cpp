/*
 * Registers two warning components with the Lua state, so scripts can use the listed members by
 * name.
 */
#include "engine/lua/Class.h"
#include "presentation/range/AttackRange.h"
#include "presentation/range/shanxingkaihe.h"
#include "presentation/wrap_Presentation.h"

// The strings are the names scripts use, so changing one, even its spelling, breaks the scripts
// that rely on it.
void BindAttackRange(lua_State* L) {
    engine::lua::Class<AttackRange, engine::GameBehaviour>(L, "AttackRange")
        .component()
        .method<&AttackRange::triggerTuiBoEft>("triggerTuiBoEft")
        .field<&AttackRange::rangeType>("rangeType")
        .field<&AttackRange::roleType>("roleType")
        .field<&AttackRange::m_Direction>("m_Direction")
        .field<&AttackRange::m_Radius>("m_Radius")
        .field<&AttackRange::m_InsideRadius>("m_InsideRadius")
        .field<&AttackRange::m_ChildRadius>("m_ChildRadius")
        .field<&AttackRange::m_Angle>("m_Angle")
        .field<&AttackRange::m_width>("m_width")
        .field<&AttackRange::m_heigth>("m_heigth")
        .field<&AttackRange::PosZ>("PosZ")
        .field<&AttackRange::PosX>("PosX")
        .field<&AttackRange::EffectTime>("EffectTime")
        .field<&AttackRange::ColorRed>("ColorRed")
        .field<&AttackRange::m_RectWidth>("m_RectWidth")
        .field<&AttackRange::m_RectHeigth>("m_RectHeigth")
        .finish();
}

// Timing matters for these fields: Update picks up m_Timer and radius while running, but
// angleDegree goes into the mesh in Start, and the lookups for a mode happen there too. Set both
// before Start runs.
void Bindshanxingkaihe(lua_State* L) {
    engine::lua::Class<shanxingkaihe, engine::GameBehaviour>(L, "shanxingkaihe")
        .component()
        .field<&shanxingkaihe::mode>("mode")
        .field<&shanxingkaihe::radius>("radius")
        .field<&shanxingkaihe::angleDegree>("angleDegree")
        .field<&shanxingkaihe::m_Timer>("m_Timer")
        .finish();
}
