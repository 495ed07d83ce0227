/*
 * Exposes the data-holder components to Lua, one function per class. Each function runs a single
 * builder chain: it gives the class its script name and base, marks it as a component, attaches
 * members through pointers to members, and closes with finish. The functions share nothing but the
 * Lua state passed in.
 */
#include "engine/lua/Class.h"
#include "presentation/model/DataHolders.h"
#include "presentation/wrap_Presentation.h"

namespace Brisel {

// The quoted names are what scripts use, while the member pointers are checked by the compiler.
// Renaming a C++ member therefore breaks the build here, but changing a string only shows up when
// a script runs. A field added to the class stays out of this binding until it gets its own line.
void BindDodgeCurve(lua_State* L) {
    engine::lua::Class<DodgeCurve, engine::GameBehaviour>(L, "Brisel.DodgeCurve")
        .component()
        .field<&DodgeCurve::QuickDropSpeed>("QuickDropSpeed")
        .field<&DodgeCurve::NatureDropSpeed>("NatureDropSpeed")
        .field<&DodgeCurve::Phase_1_Height>("Phase_1_Height")
        .field<&DodgeCurve::Phase_1_Displacement>("Phase_1_Displacement")
        .field<&DodgeCurve::Phase_1_Cd>("Phase_1_Cd")
        .field<&DodgeCurve::Phase_2_Height>("Phase_2_Height")
        .field<&DodgeCurve::Phase_2_Displacement>("Phase_2_Displacement")
        .field<&DodgeCurve::Phase_2_Cd>("Phase_2_Cd")
        .field<&DodgeCurve::Phase_3_Height>("Phase_3_Height")
        .field<&DodgeCurve::Phase_3_Displacement>("Phase_3_Displacement")
        .field<&DodgeCurve::Phase_3_Cd>("Phase_3_Cd")
        .field<&DodgeCurve::Phase_4_Height>("Phase_4_Height")
        .field<&DodgeCurve::Phase_4_Displacement>("Phase_4_Displacement")
        .field<&DodgeCurve::Phase_4_Cd>("Phase_4_Cd")
        .finish();
}

// The two ends are bound as independent fields, so nothing here enforces that min is not above
// max.
void BindQteRange(lua_State* L) {
    engine::lua::Class<QteRange, engine::GameBehaviour>(L, "Brisel.QteRange")
        .component()
        .field<&QteRange::min>("min")
        .field<&QteRange::max>("max")
        .finish();
}

}  // namespace Brisel

namespace BriselAR {

// evalMaxGrade is bound as a static method because it needs no object; it returns 0 whatever
// grades are passed.
void BindColorfulMonsterGen(lua_State* L) {
    engine::lua::Class<ColorfulMonsterGen, engine::GameBehaviour>(L, "BriselAR.ColorfulMonsterGen")
        .component()
        .field<&ColorfulMonsterGen::numChangeCurve>("numChangeCurve")
        .field<&ColorfulMonsterGen::weightACurve>("weightACurve")
        .field<&ColorfulMonsterGen::weightBCurve>("weightBCurve")
        .field<&ColorfulMonsterGen::weightCCurve>("weightCCurve")
        .field<&ColorfulMonsterGen::disappearCurve>("disappearCurve")
        .field<&ColorfulMonsterGen::startDisappearTime>("startDisappearTime")
        .field<&ColorfulMonsterGen::endDisappearTime>("endDisappearTime")
        .field<&ColorfulMonsterGen::appearCurve>("appearCurve")
        .field<&ColorfulMonsterGen::startAppearTime>("startAppearTime")
        .field<&ColorfulMonsterGen::endAppearTime>("endAppearTime")
        .staticMethod<&ColorfulMonsterGen::evalMaxGrade>("evalMaxGrade")
        .finish();
}

}  // namespace BriselAR
