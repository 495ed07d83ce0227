/*
 * Keeps the one set of hero data that cutscenes consult, and connects playback to it. The hooks
 * call GetInstance each time they run instead of keeping a pointer, so a replaced or reset object
 * takes effect at once. The public pointer and the owner are separate: GetInstance creates an
 * object only while the pointer is null, and a pointer set from elsewhere is used without being
 * owned here.
 */
#include "presentation/cutscene/LuaPut.h"

#include "engine/cutscene/Cutscene.h"

LuaPut* LuaPut::instance = nullptr;

namespace {
// Holds only an object that GetInstance made. One that the script binding puts into instance has
// its own owner and must not be stored here, or it would be freed twice.
std::unique_ptr<LuaPut>& Owned() {
    static std::unique_ptr<LuaPut> owned;
    return owned;
}

bool In(int career, std::initializer_list<int> set) {
    for (int c : set)
        if (c == career) return true;
    return false;
}
}  // namespace

LuaPut* LuaPut::GetInstance() {
    if (!instance) {
        // If instance was set to null from outside, this assignment also frees the object made
        // earlier, so pointers from previous calls must not be kept. The new object starts from
        // the default values.
        Owned() = std::make_unique<LuaPut>();
        instance = Owned().get();
    }
    return instance;
}

void LuaPut::ResetInstance() {
    // Cleared before the owned object is freed, so the public pointer does not refer to a dead
    // object.
    instance = nullptr;
    Owned().reset();
}

void LuaPut::SetReplace(int idx, const std::string& replace) {
    // A negative index is ignored like a large one: both lie outside the ten texts.
    if (idx < 0 || idx >= kReplaceCount) return;
    // The cast comes after the range check because a negative index would turn into a huge
    // unsigned one.
    replaceStr[static_cast<std::size_t>(idx)] = replace;
}

void LuaPut::SetRoleGo(int idx, engine::GameObject* go) {
    if (idx == 1)
        Role1Go = go;
    else
        Role2Go = go;
}

// Several conditions can hold at once: for a male hero with career 5, isBoy, isJsBoy and
// isJIAN_Boy are all true.
bool LuaPut::Check(int type) const {
    const bool m = isBoy;
    const bool f = !isBoy;
    const int c = career;
    switch (static_cast<LuaCondition>(type)) {
    case LuaCondition::None: return true;
    case LuaCondition::isQhBoy: return m && c == 2;
    case LuaCondition::isJkGirl: return f && c == 1;
    case LuaCondition::isBoy: return m;
    case LuaCondition::isGirl: return f;
    case LuaCondition::isQhGirl: return f && c == 2;
    case LuaCondition::isJkBoy: return m && c == 1;
    case LuaCondition::isSsBoy: return m && c == 4;
    case LuaCondition::isSsGirl: return f && c == 4;
    case LuaCondition::isYsBoy: return m && c == 3;
    case LuaCondition::isYsGirl: return f && c == 3;
    case LuaCondition::isJsBoy: return m && c == 5;
    case LuaCondition::isJsGirl: return f && c == 5;
    case LuaCondition::isXhBoy: return m && c == 6;
    case LuaCondition::isXhGirl: return f && c == 6;
    case LuaCondition::isDjBoy: return m && c == 7;
    case LuaCondition::isDjGirl: return f && c == 7;
    case LuaCondition::isQsBoy: return m && c == 8;
    case LuaCondition::isQsGirl: return f && c == 8;
    case LuaCondition::isYxBoy: return m && c == 9;
    case LuaCondition::isYxGirl: return f && c == 9;
    case LuaCondition::isShengsuanBoy: return m && c == 10;
    case LuaCondition::isShengsuanGirl: return f && c == 10;
    case LuaCondition::isTsBoy: return m && c == 11;
    case LuaCondition::isTsGirl: return f && c == 11;
    case LuaCondition::isGwBoy: return m && c == 12;
    case LuaCondition::isGwGirl: return f && c == 12;
    // The four group sets divide careers 1 to 12 without overlap, three to each, so a new career
    // must be added to its group here as well as getting its own case.
    case LuaCondition::isJIAN_Boy: return m && In(c, {1, 5, 6});
    case LuaCondition::isQIANG_Boy: return m && In(c, {2, 7, 8});
    case LuaCondition::isYI_Boy: return m && In(c, {3, 9, 10});
    case LuaCondition::isSHU_Boy: return m && In(c, {4, 11, 12});
    case LuaCondition::isJIAN_Girl: return f && In(c, {1, 5, 6});
    case LuaCondition::isQIANG_Girl: return f && In(c, {2, 7, 8});
    case LuaCondition::isYI_Girl: return f && In(c, {3, 9, 10});
    case LuaCondition::isSHU_Girl: return f && In(c, {4, 11, 12});
    // Both ends of these ranges count. Careers 13 to 16 match no career test and meet only the
    // conditions on sex alone.
    case LuaCondition::isChong_Boy: return m && c >= 17 && c <= 20;
    case LuaCondition::isChong_Girl: return f && c >= 17 && c <= 20;
    case LuaCondition::isHuaYu_Boy: return m && c >= 21 && c <= 23;
    case LuaCondition::isHuaYu_Girl: return f && c >= 21 && c <= 23;
    // The role conditions read their own flags and ignore the hero's sex and career.
    case LuaCondition::isRole1_Boy: return isRole1Boy;
    case LuaCondition::isRole2_Boy: return isRole2Boy;
    case LuaCondition::isRole1_Girl: return !isRole1Boy;
    case LuaCondition::isRole2_Girl: return !isRole2Boy;
    }
    // Reached by numbers without an enumerator, such as -1 or 43, so a track with an unknown
    // condition does not pass.
    return false;
}

void InstallCutsceneHooks() {
    engine::CutsceneHooks hooks;
    hooks.trackCondition = [](const engine::CutsceneTrack& t) { return LuaPut::GetInstance()->Check(t.luacondition); };
    hooks.audioVolume = [] { return LuaPut::GetInstance()->volume; };
    // Modes other than the two roles give null, as does a role that has not been set.
    hooks.roleObject = [](int mode) -> engine::GameObject* {
        LuaPut* put = LuaPut::GetInstance();
        if (mode == engine::UseRole1) return put->Role1Go.Get();
        if (mode == engine::UseRole2) return put->Role2Go.Get();
        return nullptr;
    };
    engine::SetCutsceneHooks(std::move(hooks));
}
