#pragma once
// The effect record model: the older, plain form of an effect. Every element
// of an effect record file is one record of the class named like the element
// ("Anim" is Effector::Data::Anim); its attributes are the record's fields and
// its child elements its children. Two kinds of root exist: an Effect of a
// skill (keyed by its effect buff template id) and a CEffect of a model
// (keyed by its model path).
//
// Records are read and written through the attribute codec and can be walked
// with a Visitor. The element names are looked up in a fixed table of the
// nineteen record kinds (RecordKinds.h); a name outside it is reported as
// "Effector.Data.<name> not found" and its element left out.
//
// A record file's attributes: "time" and then "duration" (only when greater
// than 0) for kinds with time, then the kind's own in the order its Marshal
// writes them. Enumerations are written by name.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/math/Math.h"

namespace Effector {
class Attrs;
}

namespace Effector::Data {

// A record tree or a record directory that cannot be read as a whole (too
// many records, nested too deep, a directory that cannot be listed). The
// message names the file or the directory.
class RecordReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ControllableType : std::int32_t { None = 0, Movable = 1, Rotatable = 2 };
enum class HitZoneType : std::int32_t { Self = 0, Targets = 1, Cube = 2, Cylinder = 3 };
// Declared for the editor side; no record holds one.
enum class HitHintZoneType : std::int32_t { Cube = 0, Sector = 1, Circle = 2, DynamicSector = 3 };
enum class MissileType : std::int32_t { Line = 0, Chase = 1 };
enum class Anchor : std::int32_t { Self = 0, Targets = 1 };
enum class BindPoint : std::int32_t { Self = 0, Pelvis = 1, Head = 2 };

// The names of the values; none for a value outside the enumeration.
std::optional<std::string_view> AnchorName(Anchor anchor);
std::optional<std::string_view> BindPointName(BindPoint bind);
// The value of an exact name; none for any other text.
std::optional<Anchor> ParseAnchor(std::string_view text);
std::optional<BindPoint> ParseBindPoint(std::string_view text);

class Visitor;

// The base of every record.
class Action {
public:
    // Bounds of one record tree read from outside bytes: its records
    // (elements that name a record kind) and their nesting.
    static constexpr int kMaxRecords = 4096;
    static constexpr int kMaxDepth = 256;

    float time = 0.0f;          // Start in seconds (kinds with time only).
    float duration = 0.0f;      // Length in seconds; 0 means none.
    std::int32_t cfgid = 0;     // Configuration id; not read or written here.
    std::vector<std::shared_ptr<Action>> children;  // Child records in document order.

    virtual ~Action() = default;

    // Appends the record's element with its subtree to `into` (a document or
    // an element) and returns it.
    virtual pugi::xml_node ToXML(pugi::xml_node into) const;
    // Calls the visitor's operation for the record's kind.
    virtual void accept(Visitor& visitor) = 0;
    // False for Effect, CEffect, hitzone and zone.
    virtual bool hasTime() const { return true; }
    // The kind's own attributes, both ways.
    virtual void Marshal(Attrs& attrs) const = 0;
    virtual void Unmarshal(Attrs& attrs) = 0;
    // The element name of the kind ("Anim", "hitzone").
    virtual std::string_view kind() const = 0;

    // The record tree of an element, or none when the element names no
    // record kind (reported through the codec with `file`). The visitor, when
    // given, sees each record after its own attributes and before its
    // children. Every Effect and CEffect read registers in its map.
    // Raises RecordReadError for a tree beyond the bounds (before anything
    // is read) and AttrFormatError for a required attribute that is absent
    // or malformed (the records read before it stay registered and visited).
    static std::shared_ptr<Action> FromXML(pugi::xml_node element, const std::string& file, Visitor* visitor);
};

// Gives a kind its name and its visitor call.
template <class Self, class Base = Action>
class Kind : public Base {
public:
    void accept(Visitor& visitor) override;
    std::string_view kind() const override { return Self::kName; }
};

// ---- roots

class Effect : public Kind<Effect> {
public:
    static constexpr std::string_view kName = "Effect";
    // Template id -> the first Effect read with it, until the next LoadAll.
    static inline std::map<std::int32_t, std::shared_ptr<Effect>> All;

    std::int32_t effectBuffTemplateId = 0;
    std::string effectBuffTemplateName;

    bool hasTime() const override { return false; }
    void Marshal(Attrs& attrs) const override;
    void Unmarshal(Attrs& attrs) override;

    // Empties Effect::All and CEffect::All and reads every "*.xml" file below
    // the directory (subfolders too, ordinal order of their paths), each
    // path written to the information log first. A file that cannot be read
    // or parsed, has no root element, or holds a required attribute that
    // fails stops the load with its error (engine::XmlError,
    // AttrFormatError, RecordReadError); what was read before stays.
    static void LoadAll(const std::string& directory, Visitor* visitor);
};

class CEffect : public Kind<CEffect> {
public:
    static constexpr std::string_view kName = "CEffect";
    // Model path (case counts) -> the first CEffect read with it.
    static inline std::map<std::string, std::shared_ptr<CEffect>> All;

    std::string modelPath;

    bool hasTime() const override { return false; }
    void Marshal(Attrs& attrs) const override;
    void Unmarshal(Attrs& attrs) override;
};

// ---- timed records

class Anim : public Kind<Anim> {
public:
    static constexpr std::string_view kName = "Anim";
    std::string clip;
    std::int32_t priority = 100;
    ControllableType controllable = ControllableType::None;
    float speedIfMovable = 4.0f;  // Read and written for Movable only.

    void Marshal(Attrs& attrs) const override;
    void Unmarshal(Attrs& attrs) override;
};

class Audio : public Kind<Audio> {
public:
    static constexpr std::string_view kName = "Audio";
    std::string path;
    std::string femalePath;  // Written only when set.
    float volumeFactor = 1.0f;

    void Marshal(Attrs& attrs) const override;
    void Unmarshal(Attrs& attrs) override;
};

class AudioRate : public Kind<AudioRate> {
public:
    static constexpr std::string_view kName = "AudioRate";
    std::string path;
    std::int32_t rate = 0;  // An element without "rate" reads 100.

    void Marshal(Attrs& attrs) const override;
    void Unmarshal(Attrs& attrs) override;
};

class CAnim : public Kind<CAnim> {
public:
    static constexpr std::string_view kName = "CAnim";
    std::string clip;

    void Marshal(Attrs& attrs) const override;
    void Unmarshal(Attrs& attrs) override;
};

// Written as "vibrato" (round) and "randomness" (strenth).
class CameraRoundShake : public Kind<CameraRoundShake> {
public:
    static constexpr std::string_view kName = "CameraRoundShake";
    engine::Vec3 heading{0.0f, 0.0f, 1.0f};  // An element without "heading" reads (0, 0, 0).
    std::int32_t round = 10;
    float strenth = 90.0f;
    float broadcastDistance = 0.0f;
    float freezeStart = 0.0f;
    float freezeEnd = 0.0f;

    void Marshal(Attrs& attrs) const override;
    void Unmarshal(Attrs& attrs) override;
};

class CameraShake : public Kind<CameraShake> {
public:
    static constexpr std::string_view kName = "CameraShake";
    engine::Vec3 strengthVector{0.0f, 0.0f, 1.0f};  // An element without it reads (0, 0, 0).
    std::int32_t vibrato = 10;
    float randomness = 90.0f;
    float broadcastDistance = 0.0f;

    void Marshal(Attrs& attrs) const override;
    void Unmarshal(Attrs& attrs) override;
};

class CanAct : public Kind<CanAct> {
public:
    static constexpr std::string_view kName = "CanAct";
    void Marshal(Attrs&) const override {}
    void Unmarshal(Attrs&) override {}
};

class CanMove : public Kind<CanMove> {
public:
    static constexpr std::string_view kName = "CanMove";
    void Marshal(Attrs&) const override {}
    void Unmarshal(Attrs&) override {}
};

class ChangePriority : public Kind<ChangePriority> {
public:
    static constexpr std::string_view kName = "ChangePriority";
    std::int32_t priority = 0;

    void Marshal(Attrs& attrs) const override;
    void Unmarshal(Attrs& attrs) override;
};

// Beyond "hitzoneRef" and "maxTargetPerPrimitiveZone" only the values other
// than 0 (or "") are written, and every absent attribute reads 0 (or ""):
// "damage" too, whose constructor value is 1.
class Hit : public Kind<Hit> {
public:
    static constexpr std::string_view kName = "Hit";
    std::int32_t hitzoneRef = 0;
    std::int32_t maxTargetPerPrimitiveZone = -1;
    std::int32_t targetActionId = 0;
    std::int32_t addBuffId = 0;
    std::int32_t removeBuffId = 0;
    std::string removeBuffTag;
    std::int32_t spawnUnitId = 0;
    float damage = 1.0f;
    float kartunDuration = 0.0f;

    void Marshal(Attrs& attrs) const override;
    void Unmarshal(Attrs& attrs) override;
};

class HitHint : public Kind<HitHint> {
public:
    static constexpr std::string_view kName = "HitHint";
    std::int32_t hitzoneRef = 0;
    std::string path;  // Written and read in lower case (ASCII letters).

    void Marshal(Attrs& attrs) const override;
    void Unmarshal(Attrs& attrs) override;
};

class Locomotion : public Kind<Locomotion> {
public:
    static constexpr std::string_view kName = "Locomotion";
    float distance = 5.0f;
    bool blockable = true;
    bool rotatable = false;  // Written only when set.

    void Marshal(Attrs& attrs) const override;
    void Unmarshal(Attrs& attrs) override;
};

// An effect object; Missile and SfxBind write and read these attributes
// before their own.
class Sfx : public Kind<Sfx> {
public:
    static constexpr std::string_view kName = "Sfx";
    engine::Vec3 offset{0.0f};
    std::int32_t yAngle = 0;
    std::string path;
    Anchor anchor = Anchor::Self;  // A name that is no Anchor fails the read.
    std::int32_t hitzoneRef = 0;   // Written only when not 0.

    void Marshal(Attrs& attrs) const override;
    void Unmarshal(Attrs& attrs) override;
};

class Missile : public Kind<Missile, Sfx> {
public:
    static constexpr std::string_view kName = "Missile";
    MissileType missileType = MissileType::Line;  // Any value but Line is written "Chase".
    float speed = 1.0f;
    float acc = 0.2f;
    std::int32_t hitCount = 1;
    std::string missileDieSfx;  // Written only when set.

    void Marshal(Attrs& attrs) const override;
    void Unmarshal(Attrs& attrs) override;
};

// Both flags are always written; an element without them reads followDir
// true and interruptible false.
class SfxBind : public Kind<SfxBind, Sfx> {
public:
    static constexpr std::string_view kName = "SfxBind";
    bool followDir = false;
    BindPoint bind = BindPoint::Self;  // An unknown "bind" text leaves it.
    bool interruptible = true;

    void Marshal(Attrs& attrs) const override;
    void Unmarshal(Attrs& attrs) override;
};

// ---- zones

class hitzone : public Kind<hitzone> {
public:
    static constexpr std::string_view kName = "hitzone";
    std::int32_t id = 1;
    std::vector<std::int32_t> selectIds;
    std::string selectTag;
    std::int32_t randomCountFromTag = 1;

    bool hasTime() const override { return false; }
    void Marshal(Attrs& attrs) const override;
    void Unmarshal(Attrs& attrs) override;
};

// A zone writes and reads the attributes of its type: Self and Targets none
// beyond "type"; Cube "offset", "cubeXLength", "cubeZLength"; Cylinder
// "cylinderAngle", "offset", "cylinderRadius"; both then "bottomHeight",
// "topHeight" and "localYRotate" (a negative angle written + 360). An
// unknown or absent "type" is logged, keeps the type and reads no more.
class zone : public Kind<zone> {
public:
    static constexpr std::string_view kName = "zone";
    std::int32_t id = 0;  // An element without "id" reads 1.
    std::vector<std::string> zoneTags;  // Written as "tags".
    HitZoneType hitZoneType = HitZoneType::Cylinder;
    Anchor anchor = Anchor::Self;
    engine::Vec3 offset{0.0f};
    float localYRotate = 0.0f;
    float bottomHeight = 0.0f;
    float topHeight = 2.0f;
    float cubeXLength = 2.0f;
    float cubeZLength = 1.0f;
    std::int32_t cylinderAngle = 360;
    float cylinderRadius = 1.0f;

    bool hasTime() const override { return false; }
    void Marshal(Attrs& attrs) const override;
    void Unmarshal(Attrs& attrs) override;
};

// One operation per record kind; the editor side implements it.
class Visitor {
public:
    virtual ~Visitor() = default;
    virtual void visit(Anim& record) = 0;
    virtual void visit(Audio& record) = 0;
    virtual void visit(AudioRate& record) = 0;
    virtual void visit(CAnim& record) = 0;
    virtual void visit(CEffect& record) = 0;
    virtual void visit(CameraRoundShake& record) = 0;
    virtual void visit(CameraShake& record) = 0;
    virtual void visit(CanAct& record) = 0;
    virtual void visit(CanMove& record) = 0;
    virtual void visit(ChangePriority& record) = 0;
    virtual void visit(Effect& record) = 0;
    virtual void visit(Hit& record) = 0;
    virtual void visit(HitHint& record) = 0;
    virtual void visit(Locomotion& record) = 0;
    virtual void visit(Missile& record) = 0;
    virtual void visit(Sfx& record) = 0;
    virtual void visit(SfxBind& record) = 0;
    virtual void visit(hitzone& record) = 0;
    virtual void visit(zone& record) = 0;
};

// A visitor that treats every kind alike, for walks that only need the
// record as an Action (checks over whole trees).
class AnyKindVisitor : public Visitor {
public:
    virtual void visitRecord(Action& record) = 0;

    void visit(Anim& record) override { visitRecord(record); }
    void visit(Audio& record) override { visitRecord(record); }
    void visit(AudioRate& record) override { visitRecord(record); }
    void visit(CAnim& record) override { visitRecord(record); }
    void visit(CEffect& record) override { visitRecord(record); }
    void visit(CameraRoundShake& record) override { visitRecord(record); }
    void visit(CameraShake& record) override { visitRecord(record); }
    void visit(CanAct& record) override { visitRecord(record); }
    void visit(CanMove& record) override { visitRecord(record); }
    void visit(ChangePriority& record) override { visitRecord(record); }
    void visit(Effect& record) override { visitRecord(record); }
    void visit(Hit& record) override { visitRecord(record); }
    void visit(HitHint& record) override { visitRecord(record); }
    void visit(Locomotion& record) override { visitRecord(record); }
    void visit(Missile& record) override { visitRecord(record); }
    void visit(Sfx& record) override { visitRecord(record); }
    void visit(SfxBind& record) override { visitRecord(record); }
    void visit(hitzone& record) override { visitRecord(record); }
    void visit(zone& record) override { visitRecord(record); }
};

template <class Self, class Base>
void Kind<Self, Base>::accept(Visitor& visitor) {
    visitor.visit(static_cast<Self&>(*this));
}

}  // namespace Effector::Data
