// The effect record model: a file of every kind read and written back, the
// defaults each kind writes and reads, the texts it logs or refuses, the
// visitor's order, the fixed table of kinds, the two root maps and the
// bounds of a tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/xml/Xml.h"
#include "tests/support/TempDir.h"
#include "tests/tools/effects/EffectFixture.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/data/RecordKinds.h"
#include "tools/effects/data/Records.h"

namespace {

using namespace Effector::Data;
using Effector::AttrFormatError;

// Every kind, with values other than the constructor's where a kind has
// them, in the attribute order the writer uses.
constexpr const char* kEveryKind = R"(<Effect effectBuffTemplateId="1001" effectBuffTemplateName="fire">
  <hitzone id="2" selectIds="101,102" selectTag="boss" randomCountFromTag="3" />
  <zone id="7" tags="front,wide" anchor="Targets" type="Cylinder" cylinderAngle="120" offset="0,0.5,1" cylinderRadius="3.5" bottomHeight="-0.5" topHeight="2.25" localYRotate="45" />
  <zone id="8" tags="" anchor="Self" type="Cube" offset="1,0,-2" cubeXLength="4" cubeZLength="1.5" bottomHeight="0" topHeight="2" localYRotate="270" />
  <Anim time="0" duration="1.2" clip="attack01" priority="90" controllable="Movable" speedIfMovable="2.5">
    <Audio time="0.1" duration="0.5" path="audio/fire.wav" femalePath="audio/fire_f.wav" volumeFactor="0.8" />
    <AudioRate time="0.1" path="audio/fire_loop.wav" rate="50" />
    <ChangePriority time="0.2" priority="120" />
  </Anim>
  <CanAct time="1.5" />
  <CanMove time="1.5" />
  <Locomotion time="0.3" duration="0.4" distance="3" blockable="False" rotatable="True" />
  <CameraShake time="0.5" duration="0.3" strengthVector="0.2,0.4,0" vibrato="8" randomness="45" broadcastDistance="20" />
  <CameraRoundShake time="0.5" duration="0.6" heading="1,0,0" vibrato="12" randomness="45" broadcastDistance="15" freezeStart="0.1" freezeEnd="0.2" />
  <Sfx time="0.2" duration="1" anchor="Targets" hitzoneRef="7" path="fx/fire_hit.prefab" offset="0,1,0" yAngle="-30" />
  <SfxBind time="0" duration="1.2" anchor="Self" path="fx/fire_hand.prefab" offset="0,0,0" yAngle="0" followDir="True" bind="Pelvis" interruptible="False" />
  <Missile time="0.4" duration="2" anchor="Self" path="fx/fireball.prefab" offset="0,1.2,0.5" yAngle="0" missileType="Chase" speed="12" acc="0.5" hitCount="3" missileDieSfx="fx/fireball_die.prefab">
    <Hit time="0.1" hitzoneRef="2" maxTargetPerPrimitiveZone="5" damage="1.5" targetActionId="3" addBuffId="40" removeBuffId="41" removeBuffTag="burn" spawnUnitId="9" kartunDuration="0.05" />
  </Missile>
  <Hit time="0.6" hitzoneRef="7" maxTargetPerPrimitiveZone="-1" damage="1" />
  <HitHint time="0.3" duration="0.3" hitzoneRef="7" path="fx/hint_circle.prefab" />
  <CEffect modelPath="Models/Hero.prefab">
    <CAnim time="0" duration="0.5" clip="die" />
  </CEffect>
</Effect>)";

// Records each visit: the kind, and what the record held at that moment.
class Recorder : public AnyKindVisitor {
public:
    // Values copied at the moment of the visit. A pointer to the record would show its children as
    // they are after the read and could not prove the order.
    struct Visit {
        std::string kind;
        float time;
        std::size_t children;
    };
    std::vector<Visit> visits;

    // AnyKindVisitor leads the operations of the separate kinds to this one function. The kind is
    // copied into a string so that the visit owns its text.
    void visitRecord(Action& r) override { visits.push_back({std::string(r.kind()), r.time, r.children.size()}); }

    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (const Visit& v : visits) out.push_back(v.kind);
        return out;
    }
};

// Reading a root also enters it into static maps that all tests of the process share. The fixture
// empties them before and after each test so that no id is taken as a duplicate of an earlier
// test's.
class RecordTest : public ::testing::Test {
protected:
    RecordTest() { Clear(); }
    ~RecordTest() override { Clear(); }
    static void Clear() {
        Effect::All.clear();
        CEffect::All.clear();
    }

    // The record tree of a text (its root element).
    std::shared_ptr<Action> Read(const std::string& text, Visitor* visitor = nullptr,
                                 const std::string& file = "fx/records.xml") {
        // The document is a member, so it stays available after the call for comparing with the
        // source. A second Read replaces it.
        engine::ParseXml(doc, text, file);
        return Action::FromXML(doc.document_element(), file, visitor);
    }
    // Reads a record and casts it to the expected class. A fatal ASSERT needs a function returning
    // void, so a wrong kind is recorded with the markup here and comes back as null.
    template <class T>
    std::shared_ptr<T> ReadAs(const std::string& text) {
        auto record = std::dynamic_pointer_cast<T>(Read(text));
        EXPECT_NE(record, nullptr) << text;
        return record;
    }
    // The record's element as unindented markup.
    static std::string Written(const Action& record) {
        // The record appends its own element to the empty document, whose first child is then the
        // complete output. The text has no indentation, so the tests can compare it literally.
        pugi::xml_document out;
        record.ToXML(out);
        return engine::OuterXml(out.first_child());
    }

    pugi::xml_document doc;
};

TEST_F(RecordTest, AFileOfEveryKindReadsAndWritesBackAsItWas) {
    Recorder recorder;
    std::shared_ptr<Action> root = Read(kEveryKind, &recorder);
    ASSERT_NE(root, nullptr);

    pugi::xml_document written;
    root->ToXML(written);
    // Compares the two trees and not the two texts, so the line breaks and the blanks before "/>"
    // in the constant make no difference. An empty string means no difference.
    EXPECT_EQ(effecttest::StructureDiff(doc.document_element(), written.document_element()), "");

    // Every kind was made as its own class.
    std::vector<std::string> kinds = recorder.Kinds();
    std::sort(kinds.begin(), kinds.end());
    // std::unique removes neighbours only, which is why the names are sorted first. Zone, Hit and
    // other kinds occur more than once in the constant.
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    // Ties the constant to the table of kinds: a kind added to the table fails here until the
    // markup above has an element of it.
    EXPECT_EQ(kinds.size(), RecordKinds().size());
    // The twelfth child of the root, counting from zero: two zones and the hitzone come first,
    // then Anim with its own children below it.
    auto missile = std::dynamic_pointer_cast<Missile>(root->children[11]);
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->offset, engine::Vec3(0.0f, 1.2f, 0.5f));  // the Sfx part
    EXPECT_EQ(missile->missileType, MissileType::Chase);
    EXPECT_EQ(missile->children.size(), 1u);
    auto cylinder = std::dynamic_pointer_cast<zone>(root->children[1]);
    ASSERT_NE(cylinder, nullptr);
    EXPECT_EQ(cylinder->zoneTags, (std::vector<std::string>{"front", "wide"}));
    EXPECT_EQ(cylinder->anchor, Anchor::Targets);

    // Both roots registered themselves, the nested CEffect included.
    ASSERT_EQ(Effect::All.count(1001), 1u);
    EXPECT_EQ(Effect::All[1001], root);
    EXPECT_EQ(Effect::All[1001]->effectBuffTemplateName, "fire");
    EXPECT_EQ(CEffect::All.count("Models/Hero.prefab"), 1u);
}

TEST_F(RecordTest, EachKindWritesItsAttributesInOrderAndOnlyWhereTheyCount) {
    // Each case builds a fresh record and gives its complete markup, so the order of attributes
    // and the absence of one are both checked.
    const struct {
        const char* what;
        std::function<std::shared_ptr<Action>()> make;
        const char* markup;
    } cases[] = {
        {"Hit defaults", [] { return std::make_shared<Hit>(); },
         R"(<Hit time="0" hitzoneRef="0" maxTargetPerPrimitiveZone="-1" damage="1"/>)"},
        {"Hit damage 0",
         [] {
             auto r = std::make_shared<Hit>();
             // A damage of 0 is left out. That is sound because a missing damage also reads as 0,
             // unlike the constructor's 1.
             r->damage = 0.0f;
             r->removeBuffTag = "burn";
             return r;
         },
         R"(<Hit time="0" hitzoneRef="0" maxTargetPerPrimitiveZone="-1" removeBuffTag="burn"/>)"},
        {"round shake",
         [] {
             auto r = std::make_shared<CameraRoundShake>();
             // The field names differ from the attributes: round is written as "vibrato" and
             // strenth as "randomness".
             r->round = 12;
             r->strenth = 45.0f;
             return r;
         },
         R"(<CameraRoundShake time="0" heading="0,0,1" vibrato="12" randomness="45" broadcastDistance="0" freezeStart="0" freezeEnd="0"/>)"},
        {"cube zone turned -90",
         [] {
             auto r = std::make_shared<zone>();
             r->hitZoneType = HitZoneType::Cube;
             // Angles are written in the range from 0 up, so -90 comes out as 270.
             r->localYRotate = -90.0f;
             return r;
         },
         R"(<zone id="0" tags="" anchor="Self" type="Cube" offset="0,0,0" cubeXLength="2" cubeZLength="1" bottomHeight="0" topHeight="2" localYRotate="270"/>)"},
        {"cylinder zone",
         [] { return std::make_shared<zone>(); },
         R"(<zone id="0" tags="" anchor="Self" type="Cylinder" cylinderAngle="360" offset="0,0,0" cylinderRadius="1" bottomHeight="0" topHeight="2" localYRotate="0"/>)"},
        {"self zone",
         [] {
             auto r = std::make_shared<zone>();
             // A zone of this type has no shape of its own, so offset, sizes and rotation are left
             // out. The tags are joined with a comma.
             r->hitZoneType = HitZoneType::Self;
             r->zoneTags = {"a", "b"};
             return r;
         },
         R"(<zone id="0" tags="a,b" anchor="Self" type="Self"/>)"},
        {"zone of no type",
         [] {
             auto r = std::make_shared<zone>();
             // A number that names no type. The writer then leaves out "type" and the sizes but
             // still writes the common attributes.
             r->hitZoneType = static_cast<HitZoneType>(9);
             return r;
         },
         R"(<zone id="0" tags="" anchor="Self"/>)"},
        {"Anim not controllable", [] { return std::make_shared<Anim>(); },
         R"(<Anim time="0" clip="" priority="100"/>)"},
        {"Anim movable",
         [] {
             auto r = std::make_shared<Anim>();
             // The speed counts for movable animations alone, so it appears here with its default
             // 4 and is absent in the rotatable case that follows.
             r->controllable = ControllableType::Movable;
             return r;
         },
         R"(<Anim time="0" clip="" priority="100" controllable="Movable" speedIfMovable="4"/>)"},
        {"Anim rotatable",
         [] {
             auto r = std::make_shared<Anim>();
             r->controllable = ControllableType::Rotatable;
             return r;
         },
         R"(<Anim time="0" clip="" priority="100" controllable="Rotatable"/>)"},
        {"missile type 7",
         [] {
             auto r = std::make_shared<Missile>();
             // A number beyond the known types is written as Chase, so this value does not survive
             // a round trip.
             r->missileType = static_cast<MissileType>(7);
             return r;
         },
         R"(<Missile time="0" anchor="Self" path="" offset="0,0,0" yAngle="0" missileType="Chase" speed="1" acc="0.2" hitCount="1"/>)"},
        {"bind point 5",
         [] {
             auto r = std::make_shared<SfxBind>();
             // Handled differently from the missile type: an unknown bind point drops the
             // attribute, and the rest of the element is written as usual.
             r->bind = static_cast<BindPoint>(5);
             return r;
         },
         R"(<SfxBind time="0" anchor="Self" path="" offset="0,0,0" yAngle="0" followDir="False" interruptible="True"/>)"},
        {"Audio without female path",
         [] {
             auto r = std::make_shared<Audio>();
             r->time = 0.25f;
             r->duration = 0.5f;
             return r;
         },
         R"(<Audio time="0.25" duration="0.5" path="" volumeFactor="1"/>)"},
        {"negative duration",
         [] {
             auto r = std::make_shared<CanAct>();
             // A duration counts from above zero. Negative and zero both leave the attribute out.
             r->duration = -1.0f;
             return r;
         },
         R"(<CanAct time="0"/>)"},
        {"hit hint path",
         [] {
             auto r = std::make_shared<HitHint>();
             // The path is put into lower case on writing, and the reading test below finds the
             // same on reading.
             r->path = "FX/Hint.PREFAB";
             return r;
         },
         R"(<HitHint time="0" hitzoneRef="0" path="fx/hint.prefab"/>)"},
        {"Locomotion", [] { return std::make_shared<Locomotion>(); },
         R"(<Locomotion time="0" distance="5" blockable="True"/>)"},
        {"hitzone", [] { return std::make_shared<hitzone>(); },
         R"(<hitzone id="1" selectIds="" selectTag="" randomCountFromTag="1"/>)"},
        {"Effect has no time",
         [] {
             auto r = std::make_shared<Effect>();
             // Effect is a root without a place in time. The inherited time and duration are set
             // here to show that they are ignored.
             r->time = 3.0f;
             r->duration = 1.0f;
             return r;
         },
         R"(<Effect effectBuffTemplateId="0" effectBuffTemplateName=""/>)"},
    };
    // The temporary pointer from make lives until the end of the whole expression, so the
    // reference handed to Written stays valid while it is used.
    for (const auto& c : cases)
        EXPECT_EQ(Written(*c.make()), c.markup) << c.what;
}

TEST_F(RecordTest, ReadingAppliesTheReadersDefaultsNotTheConstructors) {
    // Hit: what its defaults write reads back; without "damage" it reads 0.
    auto hit = ReadAs<Hit>(Written(Hit()));
    // These three come back as the constructor set them because the writer put them out
    // explicitly, not because the reader knows those defaults.
    EXPECT_EQ(hit->damage, 1.0f);
    EXPECT_EQ(hit->maxTargetPerPrimitiveZone, -1);
    EXPECT_EQ(hit->hitzoneRef, 0);
    hit = ReadAs<Hit>(R"(<Hit time="0"/>)");
    // With the attributes missing, the reader gives 0 for damage and for the target count, where a
    // new record has 1 and -1. Hand-written files therefore mean something else than a fresh
    // record.
    EXPECT_EQ(hit->damage, 0.0f);
    EXPECT_EQ(hit->maxTargetPerPrimitiveZone, 0);
    EXPECT_EQ(hit->removeBuffTag, "");

    auto round = ReadAs<CameraRoundShake>(
        R"(<CameraRoundShake time="0" vibrato="12" randomness="45" freezeStart="0" freezeEnd="0"/>)");
    // A missing heading reads as the zero vector. A new record has 0,0,1, as its written form in
    // the test above shows.
    EXPECT_EQ(round->heading, engine::Vec3(0.0f));
    EXPECT_EQ(round->round, 12);
    EXPECT_EQ(round->strenth, 45.0f);
    auto shake = ReadAs<CameraShake>(R"(<CameraShake time="0" vibrato="1" randomness="2"/>)");
    EXPECT_EQ(shake->strengthVector, engine::Vec3(0.0f));

    // duration 0 is not written and reads back 0.
    auto act = ReadAs<CanAct>(Written(CanAct()));
    // Leaving out a zero duration loses nothing, since the missing attribute reads as zero again.
    EXPECT_EQ(act->duration, 0.0f);

    EXPECT_EQ(ReadAs<AudioRate>(R"(<AudioRate time="0"/>)")->rate, 100);
    EXPECT_EQ(ReadAs<hitzone>(R"(<hitzone/>)")->id, 1);
    // A missing id reads as 1, while a new zone is written with id 0. The two defaults are not
    // interchangeable.
    EXPECT_EQ(ReadAs<zone>(R"(<zone type="Self"/>)")->id, 1);
    EXPECT_EQ(ReadAs<HitHint>(R"(<HitHint time="0" path="FX/Hint.prefab"/>)")->path, "fx/hint.prefab");

    auto bind = ReadAs<SfxBind>(R"(<SfxBind time="0" path="p" offset="0,0,0" yAngle="0" bind="Tail"/>)");
    // Both flags turn round compared with a new record, which writes followDir as False and
    // interruptible as True.
    EXPECT_TRUE(bind->followDir);
    EXPECT_FALSE(bind->interruptible);
    EXPECT_EQ(bind->bind, BindPoint::Self);  // an unknown point is ignored

    // A zone of type Self reads nothing after "type"; a cube its own sizes.
    auto self = ReadAs<zone>(R"(<zone id="3" anchor="Targets" type="Self" cubeXLength="x"/>)");
    EXPECT_EQ(self->hitZoneType, HitZoneType::Self);
    EXPECT_EQ(self->anchor, Anchor::Targets);
    // The unreadable cylinderRadius shows in the same way that a cube ignores the sizes of a
    // cylinder. Offset and rotation are missing and read as zero.
    auto cube = ReadAs<zone>(
        R"(<zone type="Cube" cubeXLength="3" cubeZLength="4" bottomHeight="1" topHeight="5" cylinderRadius="x"/>)");
    EXPECT_EQ(cube->hitZoneType, HitZoneType::Cube);
    EXPECT_EQ(cube->offset, engine::Vec3(0.0f));
    EXPECT_EQ(cube->cubeXLength, 3.0f);
    EXPECT_EQ(cube->localYRotate, 0.0f);
}

TEST_F(RecordTest, UnsupportedNamesAreLoggedAndTheFieldKept) {
    // An unknown name in these attributes is logged and the read goes on, unlike a bad anchor,
    // which the next test expects to throw. The function in each case checks that the
    // constructor's value is still there.
    const struct {
        const char* markup;
        const char* logged;
        std::function<bool(Action&)> kept;
    } cases[] = {
        {R"(<Anim time="0" priority="1" controllable="Jump"/>)", "Jump ControllableType not supported",
         [](Action& r) { return static_cast<Anim&>(r).controllable == ControllableType::None; }},
        {R"(<Missile time="0" path="" offset="0,0,0" yAngle="0" missileType="Arc" speed="1" acc="0"/>)",
         "Arc missileType not supported",
         [](Action& r) { return static_cast<Missile&>(r).missileType == MissileType::Line; }},
        {R"(<zone type="cube" cubeXLength="x"/>)", "cube hitZoneType not supported",
         [](Action& r) { return static_cast<zone&>(r).hitZoneType == HitZoneType::Cylinder; }},
        {R"(<zone bottomHeight="x"/>)", " hitZoneType not supported",
         [](Action& r) { return static_cast<zone&>(r).topHeight == 2.0f; }},
    };
    for (const auto& c : cases) {
        // A capture of its own for each case, so messages of an earlier case cannot satisfy or
        // break the comparison.
        engine::LogCapture log;
        std::shared_ptr<Action> record = Read(c.markup);
        ASSERT_NE(record, nullptr) << c.markup;
        // Exactly one message. The names are sensitive to case, so "cube" is unknown and its size
        // "x" is never parsed. A missing type is reported as an empty name, hence the leading
        // blank.
        EXPECT_EQ(log.Texts(engine::LogType::Error), (std::vector<std::string>{c.logged})) << c.markup;
        EXPECT_TRUE(c.kept(*record)) << c.markup;
    }
}

TEST_F(RecordTest, ARequiredAttributeThatFailsStopsTheRead) {
    // Each text has one thing wrong, and the last has it in a child below a valid root. An unknown
    // element is skipped, but a known one with a bad attribute ends the whole read.
    const char* cases[] = {
        R"(<CanAct/>)",                                                   // "time"
        R"(<CanAct time="soon"/>)",
        R"(<Effect effectBuffTemplateName="fire"/>)",                     // the id
        R"(<Effect effectBuffTemplateId="9999999999"/>)",
        R"(<Anim time="0" clip="a"/>)",                                   // "priority"
        R"(<Anim time="0" priority="1" controllable="Movable"/>)",        // "speedIfMovable"
        R"(<Audio time="0" path="a"/>)",                                  // "volumeFactor"
        R"(<CameraRoundShake time="0" vibrato="1" randomness="1" freezeEnd="0"/>)",
        R"(<CameraShake time="0" randomness="1"/>)",
        R"(<ChangePriority time="0"/>)",
        R"(<Locomotion time="0" distance="far"/>)",
        R"(<Sfx time="0" path="a" yAngle="0"/>)",                         // "offset"
        R"(<Sfx time="0" anchor="Left" path="a" offset="0,0,0" yAngle="0"/>)",
        R"(<Missile time="0" path="a" offset="0,0,0" yAngle="0" missileType="Line" acc="1"/>)",
        R"(<hitzone selectIds="1,,2"/>)",
        R"(<zone anchor="Caster" type="Self"/>)",
        R"(<zone type="Cube" cubeXLength="1" bottomHeight="0" topHeight="1"/>)",
        R"(<zone type="Cylinder" offset="0,0,0" cylinderRadius="1" bottomHeight="0" topHeight="1"/>)",
        R"(<Effect effectBuffTemplateId="1"><Hit time="0" hitzoneRef="x"/></Effect>)",  // in a child
    };
    for (const char* markup : cases) {
        try {
            Read(markup);
            // ADD_FAILURE lets the loop go on, so one run names each text that was wrongly
            // accepted.
            ADD_FAILURE() << "read: " << markup;
        } catch (const AttrFormatError& e) {
            // The message has the file name followed by an opening bracket, the form in which the
            // file and the markup are given.
            EXPECT_NE(std::string(e.what()).find(" fx/records.xml("), std::string::npos) << e.what();
        }
    }
}

TEST_F(RecordTest, TheVisitorSeesARecordAfterItsAttributesAndBeforeItsChildren) {
    Recorder recorder;
    // Anim has two children to show the depth-first order, Nope is no kind and is skipped without
    // a visit, and zone shows that records which are no roots or animations can hold children too.
    Read(R"(<Effect effectBuffTemplateId="5">
              <Anim time="0.5" priority="1"><Audio time="0.25" path="a" volumeFactor="1"/><CanAct time="1"/></Anim>
              <Nope/>
              <zone type="Self"><CanMove time="2"/></zone>
            </Effect>)",
         &recorder);
    // A parent comes before its children and a whole subtree before the next sibling. A visitor
    // can rely on having seen the parent first.
    ASSERT_EQ(recorder.Kinds(), (std::vector<std::string>{"Effect", "Anim", "Audio", "CanAct", "zone", "CanMove"}));
    // Holds for Effect, Anim and zone as well, which do have children in the text. They are
    // attached after the visit, so a visitor cannot inspect them from the parent.
    for (const Recorder::Visit& v : recorder.visits)
        EXPECT_EQ(v.children, 0u) << v.kind;
    // The time is already set when the visitor is called. The three indices are Anim, Audio and
    // CanMove.
    EXPECT_EQ(recorder.visits[1].time, 0.5f);
    EXPECT_EQ(recorder.visits[2].time, 0.25f);
    EXPECT_EQ(recorder.visits[5].time, 2.0f);
}

TEST_F(RecordTest, OnlyTheNineteenKindsNameARecord) {
    // The kinds, in the visitor's order, found by their full class names.
    const std::vector<std::string> names = {"Anim", "Audio", "AudioRate", "CAnim", "CEffect", "CameraRoundShake",
                                            "CameraShake", "CanAct", "CanMove", "ChangePriority", "Effect", "Hit",
                                            "HitHint", "Locomotion", "Missile", "Sfx", "SfxBind", "hitzone", "zone"};
    // Each record calls its own kind's operation, the kinds derived from
    // Sfx too.
    struct Which : AnyKindVisitor {
        // The general function records the bare kind and the three overrides below record their
        // own name, so the result tells which operation was reached and not merely which record it
        // was.
        std::string called;
        void visitRecord(Action& r) override { called = r.kind(); }
        // Missile and SfxBind also have the Sfx part. An accept inherited from Sfx without an
        // override would end up here for both of them.
        void visit(Sfx&) override { called = "visit(Sfx)"; }
        void visit(Missile&) override { called = "visit(Missile)"; }
        void visit(SfxBind&) override { called = "visit(SfxBind)"; }
    };
    // Fatal, because the loop indexes the table with positions from the list of names. The order
    // is by character code, so CAnim stands before CameraShake and the lower-case names come last.
    ASSERT_EQ(RecordKinds().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(RecordKinds()[i].name, names[i]);
        const RecordKind* kind = FindRecordKind("Effector.Data." + names[i]);
        ASSERT_NE(kind, nullptr) << names[i];
        std::shared_ptr<Action> record = kind->make();
        EXPECT_EQ(record->kind(), names[i]);
        // Made anew for each record, so an accept that calls nothing leaves an empty string and
        // not the previous name.
        Which which;
        record->accept(which);
        const bool sfxFamily = names[i] == "Sfx" || names[i] == "Missile" || names[i] == "SfxBind";
        // Missile, for example, must give "visit(Missile)", while Anim has no override and gives
        // plain "Anim".
        EXPECT_EQ(which.called, sfxFamily ? "visit(" + names[i] + ")" : names[i]);
    }
    // Near misses: other case, the base class, types that are no records, and a trailing blank.
    // The lookup wants the exact name.
    for (const char* name : {"Zone", "HitZone", "anim", "Action", "Visitor", "HitZoneType", "Kind", "Anim "})
        EXPECT_EQ(FindRecordKind(std::string("Effector.Data.") + name), nullptr) << name;
    // The namespace is part of the key. A bare name and one with half the namespace both find
    // nothing.
    EXPECT_EQ(FindRecordKind("Anim"), nullptr);
    EXPECT_EQ(FindRecordKind("Effector.Anim"), nullptr);

    // An unknown element is reported with its class name, the file and its
    // markup, and left out with its subtree; its siblings are read.
    engine::LogCapture log;
    std::shared_ptr<Action> root =
        Read(R"(<CEffect modelPath="m"><Zone id="1"><Hit time="0"/></Zone><CAnim time="0" clip="c"/></CEffect>)");
    ASSERT_NE(root, nullptr);
    // Zone was dropped with the Hit inside it, so CAnim moves up to index 0.
    ASSERT_EQ(root->children.size(), 1u);
    EXPECT_EQ(root->children[0]->kind(), "CAnim");
    EXPECT_EQ(log.Texts(engine::LogType::Error),
              (std::vector<std::string>{
                  R"(Effector.Data.Zone not found fx/records.xml(<Zone id="1"><Hit time="0"/></Zone>))"}));
    // A root that names no kind gives none.
    log.Clear();
    // Action is the base class and not a kind of its own. The result is null and not an exception,
    // so a caller has to check it.
    EXPECT_EQ(Read(R"(<Action time="0"/>)"), nullptr);
    EXPECT_EQ(log.Texts(engine::LogType::Error),
              (std::vector<std::string>{R"(Effector.Data.Action not found fx/records.xml(<Action time="0"/>))"}));
}

TEST_F(RecordTest, TreesBeyondTheBoundsAreRefusedBeforeAnythingIsRead) {
    // The recorder proves that the size check comes before the first record: no visit has happened
    // when the exception arrives.
    Recorder recorder;
    std::string wide = R"(<Effect effectBuffTemplateId="1">)";
    // As many children as records are allowed, and the root makes one too many.
    for (int i = 0; i < Action::kMaxRecords; ++i) wide += R"(<CanAct time="0"/>)";
    wide += "</Effect>";
    EXPECT_THROW(Read(wide, &recorder), RecordReadError);
    EXPECT_TRUE(recorder.visits.empty());
    // The root has a valid id and would have been entered in the map if its attributes had been
    // read before the count.
    EXPECT_TRUE(Effect::All.empty());

    // Elements below an element that is left out are not read, so they do
    // not count.
    std::string hidden = R"(<Effect effectBuffTemplateId="1"><Unknown>)";
    // The same number of elements as above, now below an unknown one. Just the root counts, so the
    // read succeeds.
    for (int i = 0; i < Action::kMaxRecords; ++i) hidden += R"(<CanAct time="0"/>)";
    hidden += "</Unknown></Effect>";
    engine::LogCapture log;
    ASSERT_NE(Read(hidden), nullptr);
    // One message for the unknown element and none for those inside it.
    EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 1u);

    // A tree built in memory deeper than a parsed file may be.
    pugi::xml_document deep;
    // Built by hand because the parser has its own limit on depth and would refuse the text first.
    pugi::xml_node at = deep.append_child("CanAct");
    // Each turn adds a level below the first element, so the tree ends up one level deeper than
    // kMaxDepth.
    for (int i = 0; i < Action::kMaxDepth; ++i) {
        at.append_attribute("time") = "0";
        at = at.append_child("CanAct");
    }
    EXPECT_THROW(Action::FromXML(deep.first_child(), "deep", nullptr), RecordReadError);
}

class RecordDirectoryTest : public RecordTest {
protected:
    testsupport::TempDir temp;
    // A folder inside the temporary one, so the tests can delete and recreate it without touching
    // the folder that TempDir owns.
    std::string Dir() const { return (temp.path() / "records").string(); }
    void File(const std::string& relative, const std::string& text) const { temp.Write("records/" + relative, text); }
};

// One load over nested folders, with duplicates, a root without a map and files of other kinds.
// The names are chosen so that the reading order decides which duplicate wins.
TEST_F(RecordDirectoryTest, LoadingADirectoryKeysTheFirstRootOfEachIdAndModelPath) {
    File("a/1001_fire.xml", R"(<Effect effectBuffTemplateId="1001" effectBuffTemplateName="fire"/>)");
    File("b/1001_again.xml", R"(<Effect effectBuffTemplateId="1001" effectBuffTemplateName="again"/>)");
    File("c/hero.xml", R"(<CEffect modelPath="Models/Hero.prefab"><CAnim time="0" clip="die"/></CEffect>)");
    File("c/hero_copy.xml", R"(<CEffect modelPath="Models/Hero.prefab"/>)");
    File("c/hero_lower.xml", R"(<CEffect modelPath="models/hero.prefab"/>)");
    // A Hit is a valid root but belongs in neither map. It is read and visited and then has no
    // entry.
    File("d/loose_hit.xml", R"(<Hit time="0"/>)");
    File("metal.xml", R"(<Effect effectBuffTemplateId="7"/>)");
    File("notes.txt", "not a record file");
    // The content is broken XML, so the load would throw if the extension ".bak" were taken for an
    // XML file.
    File("e/old.xml.bak", "<broken");

    // What a previous load left is gone.
    Effect::All[99] = std::make_shared<Effect>();
    CEffect::All["old"] = std::make_shared<CEffect>();

    Recorder recorder;
    engine::LogCapture log;
    Effect::LoadAll(Dir(), &recorder);

    ASSERT_EQ(Effect::All.size(), 2u);
    // a/1001_fire.xml is read before b/1001_again.xml, so its name stays. The later file is
    // reported and does not overwrite it.
    EXPECT_EQ(Effect::All.at(1001)->effectBuffTemplateName, "fire");
    EXPECT_EQ(Effect::All.count(7), 1u);
    // This map compares paths as they are written, in contrast to the client files of the effect
    // catalogue, which are keyed in lower case.
    ASSERT_EQ(CEffect::All.size(), 2u);  // model paths differing in case are two keys
    EXPECT_EQ(CEffect::All.at("Models/Hero.prefab")->children.size(), 1u);
    EXPECT_EQ(CEffect::All.count("models/hero.prefab"), 1u);

    EXPECT_EQ(log.Texts(engine::LogType::Error),
              (std::vector<std::string>{"duplicate effectBuffTemplateId=1001", "duplicate modelPath=Models/Hero.prefab"}));
    std::vector<std::string> read;
    // Each line starts with the directory. Cutting its length and one separator leaves the
    // relative path, which does not depend on where the temporary folder is.
    for (const std::string& line : log.Texts(engine::LogType::Log))
        read.push_back(line.substr(Dir().size() + 1));
    EXPECT_EQ(read, (std::vector<std::string>{"a/1001_fire.xml", "b/1001_again.xml", "c/hero.xml", "c/hero_copy.xml",
                                              "c/hero_lower.xml", "d/loose_hit.xml", "metal.xml"}));
    // The later duplicates and the loose root were still read and visited.
    EXPECT_EQ(recorder.Kinds(), (std::vector<std::string>{"Effect", "Effect", "CEffect", "CAnim", "CEffect", "CEffect",
                                                          "Hit", "Effect"}));

    // An empty directory empties the maps.
    std::filesystem::remove_all(Dir());
    // The folder has to exist again: an empty directory is a valid load, a missing one throws.
    std::filesystem::create_directories(Dir());
    Effect::LoadAll(Dir(), nullptr);
    EXPECT_TRUE(Effect::All.empty());
    EXPECT_TRUE(CEffect::All.empty());
}

TEST_F(RecordDirectoryTest, AFileThatCannotBeReadStopsTheLoadNamingIt) {
    // The texts fail at three stages: the parser, the search for a root element, and a required
    // attribute of the root.
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"<Effect effectBuffTemplateId=\"2\"", "b.xml: "},
        {"<!-- nothing else -->", "b.xml: the document has no root element"},
        {"<Effect effectBuffTemplateName=\"x\"/>", "effectBuffTemplateId"},
    };
    for (const auto& c : cases) {
        // Starts each case without the b.xml of the one before and without anything else left in
        // the folder.
        std::filesystem::remove_all(Dir());
        // The broken file stands between two good ones, so the test can tell what was read before
        // the failure from what came after it.
        File("a.xml", R"(<Effect effectBuffTemplateId="1"/>)");
        File("b.xml", c.text);
        File("c.xml", R"(<Effect effectBuffTemplateId="3"/>)");
        try {
            Effect::LoadAll(Dir(), nullptr);
            ADD_FAILURE() << c.text;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            // Checked apart from the expected phrase, because the phrase of the third case names
            // the attribute and not the file.
            EXPECT_NE(std::string(e.what()).find("b.xml"), std::string::npos) << e.what();
        }
        // The files before it were read; none after it.
        EXPECT_EQ(Effect::All.count(1), 1u) << c.text;
        EXPECT_EQ(Effect::All.count(3), 0u) << c.text;
    }
    // A missing directory is an error of its own and is not treated like an empty one.
    EXPECT_THROW(Effect::LoadAll((temp.path() / "missing").string(), nullptr), RecordReadError);
}

}  // namespace
