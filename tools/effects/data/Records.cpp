// The attributes of each record kind, both ways.

#include "tools/effects/data/Records.h"

#include <array>
#include <utility>

#include "engine/log/Log.h"
#include "engine/text/Ascii.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/data/RecordKinds.h"

namespace Effector::Data {
namespace {

// Scans the table in order and returns the first row whose value matches. The returned view points
// at a string literal, so it stays valid after the call.
template <class E, std::size_t N>
std::optional<std::string_view> NameOf(const std::array<std::pair<E, std::string_view>, N>& names, E value) {
    for (const auto& [v, name] : names)
        if (v == value) return name;
    return std::nullopt;
}

// The reverse lookup compares whole texts with case counting: "Self" gives a value, "self" and ""
// give none. Callers decide whether none is an error (ReadAnchor) or is ignored (SfxBind).
template <class E, std::size_t N>
std::optional<E> ValueOf(const std::array<std::pair<E, std::string_view>, N>& names, std::string_view text) {
    for (const auto& [v, name] : names)
        if (name == text) return v;
    return std::nullopt;
}

// One table serves both directions, so a name that is written can also be read. A new enumerator
// needs a row and a larger array size together: a size raised without a row leaves a filler pair
// of value 0 and empty text, and "" would then parse as Self.
constexpr std::array<std::pair<Anchor, std::string_view>, 2> kAnchors{{
    {Anchor::Self, "Self"},
    {Anchor::Targets, "Targets"},
}};
constexpr std::array<std::pair<BindPoint, std::string_view>, 3> kBindPoints{{
    {BindPoint::Self, "Self"},
    {BindPoint::Pelvis, "Pelvis"},
    {BindPoint::Head, "Head"},
}};

// An anchor is written by its name; a value outside the enumeration (only a
// cast makes one) by its number, which no reader takes.
void WriteAnchor(Attrs& attrs, Anchor anchor) {
    // With the table above, Anchor::Targets is written "Targets", while a cast value 7 finds no
    // row and is written as the number 7.
    const std::optional<std::string_view> name = AnchorName(anchor);
    if (name) attrs.SetStr("anchor", *name);
    else attrs.SetInt("anchor", static_cast<std::int32_t>(anchor));
}

// "anchor", "Self" when absent; a text that names no anchor fails the read.
Anchor ReadAnchor(const Attrs& attrs) {
    const std::string text = attrs.GetStrDef("anchor", "Self");
    // The default "Self" passes through the same parse as a text from the file, so it has to
    // remain a name in kAnchors.
    const std::optional<Anchor> anchor = ParseAnchor(text);
    if (!anchor) attrs.Fail("anchor", "names no anchor (Self or Targets)");
    // The dereference relies on Fail not returning: past the check, the optional has to hold a
    // value.
    return *anchor;
}

}  // namespace

std::optional<std::string_view> AnchorName(Anchor anchor) { return NameOf(kAnchors, anchor); }
std::optional<std::string_view> BindPointName(BindPoint bind) { return NameOf(kBindPoints, bind); }
std::optional<Anchor> ParseAnchor(std::string_view text) { return ValueOf(kAnchors, text); }
std::optional<BindPoint> ParseBindPoint(std::string_view text) { return ValueOf(kBindPoints, text); }

// ---- roots

void Effect::Marshal(Attrs& attrs) const {
    attrs.SetInt("effectBuffTemplateId", effectBuffTemplateId);
    attrs.SetStr("effectBuffTemplateName", effectBuffTemplateName);
}

// The id read here is the key under which Effect::All holds the record.
void Effect::Unmarshal(Attrs& attrs) {
    effectBuffTemplateId = attrs.GetInt("effectBuffTemplateId");
    effectBuffTemplateName = attrs.GetStr("effectBuffTemplateName");
}

void CEffect::Marshal(Attrs& attrs) const { attrs.SetStr("modelPath", modelPath); }

// The path keeps its case, unlike HitHint's, because CEffect::All tells keys apart by case.
void CEffect::Unmarshal(Attrs& attrs) { modelPath = attrs.GetStr("modelPath"); }

// ---- timed records

void Anim::Marshal(Attrs& attrs) const {
    attrs.SetStr("clip", clip);
    attrs.SetInt("priority", priority);
    // None writes no attribute at all, which the reader takes as "None". The speed goes out with
    // Movable only, so a Rotatable record with speed 6 comes back, in a newly made record, with
    // the constructor's 4.
    if (controllable == ControllableType::Rotatable) {
        attrs.SetStr("controllable", "Rotatable");
    } else if (controllable == ControllableType::Movable) {
        attrs.SetStr("controllable", "Movable");
        attrs.SetFloat("speedIfMovable", speedIfMovable);
    }
}

void Anim::Unmarshal(Attrs& attrs) {
    clip = attrs.GetStr("clip");
    priority = attrs.GetInt("priority");
    const std::string text = attrs.GetStrDef("controllable", "None");
    if (text == "None") {
        // The field keeps its value.
    } else if (text == "Movable") {
        controllable = ControllableType::Movable;
        // Read inside this branch because the writer puts the speed out for Movable alone; the
        // other kinds leave the field as it was.
        speedIfMovable = attrs.GetFloat("speedIfMovable");
    } else if (text == "Rotatable") {
        controllable = ControllableType::Rotatable;
    } else {
        // An unknown text is logged and does not stop the read: controllable keeps its value, and
        // clip and priority are already set.
        engine::Log::Error(ForMessage(text) + " ControllableType not supported");
    }
}

void Audio::Marshal(Attrs& attrs) const {
    attrs.SetStr("path", path);
    if (!femalePath.empty()) attrs.SetStr("femalePath", femalePath);
    attrs.SetFloat("volumeFactor", volumeFactor);
}

void Audio::Unmarshal(Attrs& attrs) {
    path = attrs.GetStr("path");
    femalePath = attrs.GetStr("femalePath");
    volumeFactor = attrs.GetFloat("volumeFactor");
}

void AudioRate::Marshal(Attrs& attrs) const {
    attrs.SetStr("path", path);
    // Written even when 0, since an absent rate reads 100: leaving out a 0 would turn it into 100
    // on the next read.
    attrs.SetInt("rate", rate);
}

void AudioRate::Unmarshal(Attrs& attrs) {
    path = attrs.GetStr("path");
    rate = attrs.GetIntDef("rate", 100);
}

void CAnim::Marshal(Attrs& attrs) const { attrs.SetStr("clip", clip); }

void CAnim::Unmarshal(Attrs& attrs) { clip = attrs.GetStr("clip"); }

void CameraRoundShake::Marshal(Attrs& attrs) const {
    attrs.SetVector3("heading", heading);
    // The fields round and strenth go under the attribute names that CameraShake uses for vibrato
    // and randomness. The reader below has the same mapping, so a rename must change both sides or
    // saved values are lost.
    attrs.SetInt("vibrato", round);
    attrs.SetFloat("randomness", strenth);
    attrs.SetFloat("broadcastDistance", broadcastDistance);
    attrs.SetFloat("freezeStart", freezeStart);
    attrs.SetFloat("freezeEnd", freezeEnd);
}

void CameraRoundShake::Unmarshal(Attrs& attrs) {
    heading = attrs.GetVector3Def("heading", engine::Vec3(0.0f));
    round = attrs.GetInt("vibrato");
    strenth = attrs.GetFloat("randomness");
    broadcastDistance = attrs.GetFloatDef("broadcastDistance", 0.0f);
    freezeStart = attrs.GetFloat("freezeStart");
    freezeEnd = attrs.GetFloat("freezeEnd");
}

void CameraShake::Marshal(Attrs& attrs) const {
    attrs.SetVector3("strengthVector", strengthVector);
    attrs.SetInt("vibrato", vibrato);
    attrs.SetFloat("randomness", randomness);
    attrs.SetFloat("broadcastDistance", broadcastDistance);
}

void CameraShake::Unmarshal(Attrs& attrs) {
    // The zero vector here differs from the constructor's (0, 0, 1), so a record made in code and
    // one read from an element without the attribute are not equal.
    strengthVector = attrs.GetVector3Def("strengthVector", engine::Vec3(0.0f));
    vibrato = attrs.GetInt("vibrato");
    randomness = attrs.GetFloat("randomness");
    broadcastDistance = attrs.GetFloatDef("broadcastDistance", 0.0f);
}

void ChangePriority::Marshal(Attrs& attrs) const { attrs.SetInt("priority", priority); }

void ChangePriority::Unmarshal(Attrs& attrs) { priority = attrs.GetInt("priority"); }

void Hit::Marshal(Attrs& attrs) const {
    attrs.SetInt("hitzoneRef", hitzoneRef);
    attrs.SetInt("maxTargetPerPrimitiveZone", maxTargetPerPrimitiveZone);
    // The last argument is the value that is left out, and it must equal the reader's default for
    // the same attribute. A damage of 0 is omitted and reads back 0; with a reader default of 1,
    // the constructor's value, it would come back as 1.
    attrs.SetFloatIf("damage", damage, 0.0f);
    attrs.SetIntIf("targetActionId", targetActionId, 0);
    attrs.SetIntIf("addBuffId", addBuffId, 0);
    attrs.SetIntIf("removeBuffId", removeBuffId, 0);
    attrs.SetStrIf("removeBuffTag", removeBuffTag, "");
    attrs.SetIntIf("spawnUnitId", spawnUnitId, 0);
    attrs.SetFloatIf("kartunDuration", kartunDuration, 0.0f);
}

void Hit::Unmarshal(Attrs& attrs) {
    hitzoneRef = attrs.GetIntDef("hitzoneRef", 0);
    // The constructor's -1 survives a round trip only because Marshal writes this attribute
    // unconditionally; an element without it reads 0.
    maxTargetPerPrimitiveZone = attrs.GetIntDef("maxTargetPerPrimitiveZone", 0);
    damage = attrs.GetFloatDef("damage", 0.0f);
    targetActionId = attrs.GetIntDef("targetActionId", 0);
    addBuffId = attrs.GetIntDef("addBuffId", 0);
    removeBuffId = attrs.GetIntDef("removeBuffId", 0);
    removeBuffTag = attrs.GetStrDef("removeBuffTag", "");
    spawnUnitId = attrs.GetIntDef("spawnUnitId", 0);
    kartunDuration = attrs.GetFloatDef("kartunDuration", 0.0f);
}

void HitHint::Marshal(Attrs& attrs) const {
    attrs.SetInt("hitzoneRef", hitzoneRef);
    // Lowers a copy for the file; the record's own path keeps its case, as Marshal is const.
    attrs.SetStr("path", engine::AsciiLower(path));
}

void HitHint::Unmarshal(Attrs& attrs) {
    hitzoneRef = attrs.GetIntDef("hitzoneRef", 0);
    // Lowered again on reading, so a file that holds "Fx/Hit" gives "fx/hit" whoever wrote it.
    path = engine::AsciiLower(attrs.GetStrDef("path", ""));
}

void Locomotion::Marshal(Attrs& attrs) const {
    attrs.SetFloat("distance", distance);
    attrs.SetBool("blockable", blockable);
    // False can be left out because the reader defaults to false. The line above has no such
    // condition: blockable defaults to true, so a false must be in the file.
    if (rotatable) attrs.SetBool("rotatable", true);
}

void Locomotion::Unmarshal(Attrs& attrs) {
    distance = attrs.GetFloat("distance");
    blockable = attrs.GetBoolDef("blockable", true);
    rotatable = attrs.GetBoolDef("rotatable", false);
}

void Sfx::Marshal(Attrs& attrs) const {
    WriteAnchor(attrs, anchor);
    attrs.SetIntIf("hitzoneRef", hitzoneRef, 0);
    attrs.SetStr("path", path);
    attrs.SetVector3("offset", offset);
    attrs.SetInt("yAngle", yAngle);
}

void Sfx::Unmarshal(Attrs& attrs) {
    // The anchor comes first, so a bad name fails the read before the other fields of the record
    // change.
    anchor = ReadAnchor(attrs);
    hitzoneRef = attrs.GetIntDef("hitzoneRef", 0);
    path = attrs.GetStr("path");
    offset = attrs.GetVector3("offset");
    yAngle = attrs.GetInt("yAngle");
}

void Missile::Marshal(Attrs& attrs) const {
    // The qualified call runs Sfx's own version without virtual dispatch; an unqualified one would
    // call this method again without end. It also puts the shared attributes ahead of the
    // missile's.
    Sfx::Marshal(attrs);
    attrs.SetStr("missileType", missileType == MissileType::Line ? "Line" : "Chase");
    attrs.SetFloat("speed", speed);
    attrs.SetFloat("acc", acc);
    attrs.SetInt("hitCount", hitCount);
    if (!missileDieSfx.empty()) attrs.SetStr("missileDieSfx", missileDieSfx);
}

void Missile::Unmarshal(Attrs& attrs) {
    Sfx::Unmarshal(attrs);
    const std::string type = attrs.GetStr("missileType");
    // An unknown type is logged and missileType keeps its value, but the reading goes on with
    // speed and the rest, unlike zone, which stops there.
    if (type == "Line") missileType = MissileType::Line;
    else if (type == "Chase") missileType = MissileType::Chase;
    else engine::Log::Error(ForMessage(type) + " missileType not supported");
    speed = attrs.GetFloat("speed");
    acc = attrs.GetFloat("acc");
    hitCount = attrs.GetIntDef("hitCount", 1);
    missileDieSfx = attrs.GetStrDef("missileDieSfx", "");
}

void SfxBind::Marshal(Attrs& attrs) const {
    Sfx::Marshal(attrs);
    attrs.SetBool("followDir", followDir);
    // A value outside the enumeration writes no "bind", where WriteAnchor would write a number.
    if (const std::optional<std::string_view> name = BindPointName(bind)) attrs.SetStr("bind", *name);
    attrs.SetBool("interruptible", interruptible);
}

void SfxBind::Unmarshal(Attrs& attrs) {
    Sfx::Unmarshal(attrs);
    followDir = attrs.GetBoolDef("followDir", true);
    // Assigns only on a match, so an unknown text leaves bind unchanged and no error is raised.
    if (const std::optional<BindPoint> point = ParseBindPoint(attrs.GetStr("bind"))) bind = *point;
    interruptible = attrs.GetBoolDef("interruptible", false);
}

// ---- zones

void hitzone::Marshal(Attrs& attrs) const {
    attrs.SetInt("id", id);
    attrs.SetListInt("selectIds", selectIds);
    attrs.SetStr("selectTag", selectTag);
    attrs.SetInt("randomCountFromTag", randomCountFromTag);
}

// The default of 1 for both numbers matches the field initializers, so an element without them
// reads like a new record.
void hitzone::Unmarshal(Attrs& attrs) {
    id = attrs.GetIntDef("id", 1);
    selectIds = attrs.GetListInt("selectIds");
    selectTag = attrs.GetStr("selectTag");
    randomCountFromTag = attrs.GetIntDef("randomCountFromTag", 1);
}

void zone::Marshal(Attrs& attrs) const {
    attrs.SetInt("id", id);
    attrs.SetListString("tags", zoneTags);
    WriteAnchor(attrs, anchor);
    // Self and Targets return at once, as they have no shape. Cube and Cylinder break out to share
    // the height and rotation lines after the switch, so a new shape has to break as well.
    switch (hitZoneType) {
    case HitZoneType::Self:
        attrs.SetStr("type", "Self");
        return;
    case HitZoneType::Targets:
        attrs.SetStr("type", "Targets");
        return;
    case HitZoneType::Cube:
        attrs.SetStr("type", "Cube");
        attrs.SetVector3("offset", offset);
        attrs.SetFloat("cubeXLength", cubeXLength);
        attrs.SetFloat("cubeZLength", cubeZLength);
        break;
    case HitZoneType::Cylinder:
        attrs.SetStr("type", "Cylinder");
        attrs.SetInt("cylinderAngle", cylinderAngle);
        attrs.SetVector3("offset", offset);
        attrs.SetFloat("cylinderRadius", cylinderRadius);
        break;
    default:
        return;  // No type: a reader keeps its own.
    }
    attrs.SetFloat("bottomHeight", bottomHeight);
    attrs.SetFloat("topHeight", topHeight);
    // Adds a single turn to a negative angle: -90 is written as 270, the same direction, while 0
    // and 90 go out unchanged. The reader does not convert back, so the record then holds 270.
    attrs.SetFloat("localYRotate", localYRotate < 0.0f ? localYRotate + 360.0f : localYRotate);
}

void zone::Unmarshal(Attrs& attrs) {
    id = attrs.GetIntDef("id", 1);
    zoneTags = attrs.GetListString("tags");
    anchor = ReadAnchor(attrs);
    // The id, tags and anchor are already stored by now, so they are kept whatever the type turns
    // out to be.
    const std::string type = attrs.GetStr("type");
    if (type == "Self") {
        hitZoneType = HitZoneType::Self;
        return;
    }
    if (type == "Targets") {
        hitZoneType = HitZoneType::Targets;
        return;
    }
    if (type == "Cube") {
        hitZoneType = HitZoneType::Cube;
        offset = attrs.GetVector3Def("offset", engine::Vec3(0.0f));
        cubeXLength = attrs.GetFloat("cubeXLength");
        cubeZLength = attrs.GetFloat("cubeZLength");
    } else if (type == "Cylinder") {
        hitZoneType = HitZoneType::Cylinder;
        cylinderAngle = attrs.GetInt("cylinderAngle");
        offset = attrs.GetVector3Def("offset", engine::Vec3(0.0f));
        cylinderRadius = attrs.GetFloat("cylinderRadius");
    } else {
        engine::Log::Error(ForMessage(type) + " hitZoneType not supported");
        return;
    }
    // Reached by Cube and Cylinder only. The two heights have no default here, while a missing
    // rotation reads 0.
    bottomHeight = attrs.GetFloat("bottomHeight");
    topHeight = attrs.GetFloat("topHeight");
    localYRotate = attrs.GetFloatDef("localYRotate", 0.0f);
}

}  // namespace Effector::Data
