// The object formatter: one line per member, nesting, references, arrays,
// lists and maps, the depth and length limits, member selection, and what
// the scripts see of Utils.DebugHelper.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "devtools/debugflags/DebugHelper.h"
#include "devtools/overlays/DebugLine.h"
#include "devtools/wrap_Devtools.h"
#include "engine/log/Log.h"
#include "engine/lua/Class.h"
#include "engine/lua/Registration.h"
#include "engine/lua/ScriptRuntime.h"
#include "engine/lua/TypeDescriptor.h"
#include "engine/physics/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/text/Utf.h"
#include "engine/ui/graphics/Sprite.h"
#include "tests/support/ScriptProbe.h"

namespace fmtfix {

// Describes small fixture types to the script layer, reflects an instance of one and compares the
// text that DebugHelper::FormatOutput makes of it. The member tables filled by DescribeAll decide
// what is listed and in which order, so the Formatter fixture calls it before each test body. The
// switches of DebugHelper are static and outlive a test, which is why the same fixture turns them
// off again. The script tests at the end start from Lua instead and format a live component.
enum class Stance { Idle = 0, Guard = 1 };

struct Plain {
    int count = 5;                    // Number.
    std::string name = "abc";         // Text.
    std::optional<std::string> nick;  // A missing text.
    Stance stance = Stance::Guard;    // Enumeration.
};

// A copied Loop would still point at the original, so the self-reference holds only for the
// instance it was built in.
struct Loop {
    int v = 1;        // Number.
    Loop* me = this;  // Refers to itself.
};

struct Lists {
    engine::lua::List<int> items;            // Three numbers.
    std::map<std::string, int> scores;       // Two entries.
    std::vector<int> arr{4, 5};              // An array.
    std::shared_ptr<std::vector<int>> none;  // A missing array.
};

// Each link owns the next, so holding the head keeps the whole chain alive.
struct Chain {
    int v = 0;                    // Number.
    std::shared_ptr<Chain> next;  // The next link.
};

struct Long {
    std::string text;  // Long text.
};

// The defaulted comparison makes two separate Pt objects equal when their x matches, which the
// Twins test depends on.
struct Pt {
    int x = 1;  // Number.
    friend bool operator==(const Pt&, const Pt&) = default;
};

struct Twins {
    Pt a;  // A value.
    Pt b;  // An equal value.
};

struct Inner {
    std::shared_ptr<engine::Texture2D> tex;  // An engine asset, nested.
};

struct Assets {
    std::shared_ptr<engine::Sprite> icon;  // A sprite.
    std::shared_ptr<engine::Mesh> mesh;    // A mesh.
    std::shared_ptr<Inner> inner;          // Holds an engine asset.
    engine::Vec3 at{1, 2, 3};              // Engine vector.
};

struct Statics {
    int own = 1;                    // Instance.
    static inline int shared = 42;  // Class-wide.
};

// The static functions take the object as their argument and are registered as property getters,
// so reading "broken" throws while the formatter is at work.
struct Faulty {
    int before = 1;  // Listed.
    static int Throws(Faulty*) { throw std::runtime_error("cannot read"); }
    static int After(Faulty*) { return 2; }
};

struct Opaque {};  // Never described on its own.
struct WithOpaque {
    std::vector<Opaque> stuff{Opaque{}};  // An array of it.
};

// Runs its body once per process. The fixture calls it for each test, and without the guard every
// call would describe the same members again.
void DescribeAll() {
    using engine::lua::Describe;
    static bool done = false;
    if (done) return;
    done = true;
    // Gives the numbers their names; the formatter's "Stance.Guard" for value 1 rests on this
    // table.
    engine::lua::NameEnumValues<Stance>({{0, "Idle"}, {1, "Guard"}});
    Describe<Plain>()
        .field<&Plain::count>("count")
        .field<&Plain::name>("name")
        .field<&Plain::nick>("nick")
        .field<&Plain::stance>("stance");
    Describe<Loop>().field<&Loop::v>("v").field<&Loop::me>("me");
    Describe<Lists>()
        .field<&Lists::items>("items")
        .field<&Lists::scores>("scores")
        .field<&Lists::arr>("arr")
        .field<&Lists::none>("none");
    Describe<Chain>().field<&Chain::v>("v").field<&Chain::next>("next");
    Describe<Long>().field<&Long::text>("text");
    // Pt is the one fixture type whose kind is set by hand: it has to count as a value type for
    // the Twins test.
    engine::lua::DescriptorOf<Pt>().kind = engine::lua::TypeKind::ValueType;
    Describe<Pt>().field<&Pt::x>("x");
    Describe<Twins>().field<&Twins::a>("a").field<&Twins::b>("b");
    Describe<Inner>().field<&Inner::tex>("tex");
    Describe<Assets>()
        .field<&Assets::icon>("icon")
        .field<&Assets::mesh>("mesh")
        .field<&Assets::inner>("inner")
        .field<&Assets::at>("at");
    Describe<Statics>().field<&Statics::own>("own").staticField<&Statics::shared>("shared");
    Describe<Faulty>()
        .field<&Faulty::before>("before")
        .property<&Faulty::Throws>("broken")
        .property<&Faulty::After>("after");
}

// Takes the value by reference, so the object that is reflected is the caller's own and Loop's
// pointer still leads back to it.
template <class T>
std::string Format(const T& value) {
    return Utils::DebugHelper::FormatOutput(engine::lua::Reflect<T>::Read(value, {}));
}

}  // namespace fmtfix

namespace {

using namespace fmtfix;
using Utils::DebugHelper;

class Formatter : public ::testing::Test {
protected:
    Formatter() { DescribeAll(); }
    ~Formatter() override {
        DebugHelper::ShowStatic(false);
        DebugHelper::ShowNonPublic(false);
    }
};

// The empty optional prints its type and name with nothing after the equals sign, unlike a missing
// array, which prints null.
TEST_F(Formatter, TopLevelMembersAreLinesWithoutIndent) {
    EXPECT_EQ(Format(Plain{}),
              "int32 count = 5\n"
              "string name = abc\n"
              "string nick = \n"
              "Stance stance = Stance.Guard\n");
}

// The member leads back to the object being listed, so it is marked as a reference and not
// entered; following it would go round until the depth limit.
TEST_F(Formatter, AnObjectThatRefersToItselfIsListedOnce) {
    EXPECT_EQ(Format(Loop{}),
              "int32 v = 1\n"
              "Loop me : reference\n");
}

TEST_F(Formatter, ListsMapsAndArraysListTheirElementsOneLevelDeeper) {
    Lists l;
    l.items.items = {1, 2, 3};
    l.scores = {{"a", 7}, {"b", 8}};
    // A map entry takes two lines: the key's type with the key in brackets and no value, then the
    // value's type with an empty name, hence the two spaces in "int32  = 7". A missing array has
    // no Count line.
    EXPECT_EQ(Format(l),
              "List<int32> items.Count = 3\n"
              "  int32 items[0] = 1\n"
              "  int32 items[1] = 2\n"
              "  int32 items[2] = 3\n"
              "Map<string,int32> scores.Count = 2\n"
              "  string scores[a] = \n"
              "  int32  = 7\n"
              "  string scores[b] = \n"
              "  int32  = 8\n"
              "int32[] arr.Count = 2\n"
              "  int32 arr[0] = 4\n"
              "  int32 arr[1] = 5\n"
              "int32[] none = null\n");
}

TEST_F(Formatter, MembersNestedDeeperThanNineteenAreCutOffWithoutAMarker) {
    auto head = std::make_shared<Chain>();
    Chain* at = head.get();
    // Makes 15 links with v from 0 to 14, more than the depth limit lets through.
    for (int i = 1; i < 15; ++i) {
        at->next = std::make_shared<Chain>();
        at->next->v = i;
        at = at->next.get();
    }
    const std::string out = Format(*head);
    // Each link nests two levels deeper: depths 1, 3, ... 19 are shown.
    int values = 0;
    for (std::size_t p = out.find("int32 v = "); p != std::string::npos; p = out.find("int32 v = ", p + 1))
        ++values;
    EXPECT_EQ(values, 10);
    // Link k has its members at depth 2k + 1, indented by two spaces per level after the first.
    // For v = 9 that is depth 19 and 36 spaces. The line for its next link is still printed at
    // that depth, but v = 10 would sit at depth 21 and is dropped.
    EXPECT_NE(out.find(std::string(36, ' ') + "int32 v = 9\n"), std::string::npos);
    EXPECT_NE(out.find(std::string(36, ' ') + "Chain next : \n"), std::string::npos);
    EXPECT_EQ(out.find("int32 v = 10"), std::string::npos);
}

TEST_F(Formatter, OutputIsCutToTwoThousandUnitsNeverInsideASurrogatePair) {
    Long l;
    l.text = std::string(3000, 'a');
    // The limit counts UTF-16 units, so the text is converted before it is measured.
    EXPECT_EQ(engine::Utf8ToUtf16(Format(l)).size(), 2000u);
    // "string text = " is 14 units; a pair at units 1999 and 2000 goes whole.
    l.text = std::string(2000 - 14 - 1, 'a') + "\xF0\x9F\x98\x80" + "tail";
    // The label and the letters fill 14 + 1985 = 1999 units. Just the first half of the emoji's
    // pair would still fit, so the cut comes one unit early and the last unit is a letter.
    const std::u16string cut = engine::Utf8ToUtf16(Format(l));
    EXPECT_EQ(cut.size(), 1999u);
    EXPECT_EQ(cut.back(), u'a');
}

TEST_F(Formatter, EqualValuesShowTheirLineButTheirMembersOnlyOnce) {
    // The second Pt equals the first, so its own line appears but x is not listed again. Members
    // of a nested object are indented by four spaces, two levels.
    EXPECT_EQ(Format(Twins{}),
              "Pt a = fmtfix.Pt\n"
              "    int32 x = 1\n"
              "Pt b = fmtfix.Pt\n");
}

TEST_F(Formatter, EngineObjectsPrintByTheirKind) {
    Assets a;
    a.icon = std::make_shared<engine::Sprite>("sword");
    a.mesh = std::make_shared<engine::Mesh>();
    a.inner = std::make_shared<Inner>();
    a.inner->tex = std::make_shared<engine::Texture2D>("t", 2, 2);
    // The sprite's line carries its own name, the mesh's line nothing more, and the nested
    // texture's line its class name, not the "t" it was created with.
    EXPECT_EQ(Format(a),
              "Sprite icon :sword\n"
              "Mesh mesh\n"
              "Inner inner : \n"
              "    Texture2D tex :engine.Texture2D\n"
              "Vector3 at = (1.0, 2.0, 3.0)\n");
}

TEST_F(Formatter, StaticMembersAreListedOnlyWhileSwitchedOn) {
    EXPECT_EQ(Format(Statics{}), "int32 own = 1\n");
    DebugHelper::ShowStatic(true);
    // Setting the switch twice must neither toggle it back nor list the static member twice.
    DebugHelper::ShowStatic(true);
    EXPECT_EQ(Format(Statics{}), "int32 own = 1\nint32 shared = 42\n");
    DebugHelper::ShowStatic(false);
    DebugHelper::ShowStatic(false);
    EXPECT_EQ(Format(Statics{}), "int32 own = 1\n");
}

TEST_F(Formatter, AFailingPropertyIsLeftOutAndTheNextFollows) {
    // The getter that throws costs its own line alone: no partial text is left, and the exception
    // does not reach the caller.
    EXPECT_EQ(Format(Faulty{}), "int32 before = 1\nint32 after = 2\n");
}

TEST_F(Formatter, ArrayElementTypesAreFoundByNameAndAnUnknownNameIsLogged) {
    engine::lua::Describe<WithOpaque>().field<&WithOpaque::stuff>("stuff");
    engine::LogCapture log;
    // An undescribed class gets a description on first use, so its name is known.
    EXPECT_EQ(Format(WithOpaque{}), "Opaque[] stuff.Count = 1\n  Opaque stuff[0] : \n");
    // Has to come before the next lookup, since an unknown name writes to this log.
    EXPECT_TRUE(log.Texts().empty());
    EXPECT_EQ(DebugHelper::GetTypeByName("no.Such"), nullptr);
    EXPECT_TRUE(log.Contains("GetType(no.Such) = null"));
}

class DebugHelperScripts : public ::testing::Test {
protected:
    DebugHelperScripts() {
        testsupport::RegisterEngineLists(rt.State());
        engine::lua::RegisterNow(rt.State(), devtools::GetDevtoolsBindList());
    }
    // Members are destroyed in reverse order: the probe, the runtime it was given, then the world.
    // The scene therefore outlives the script state that refers to its objects.
    engine::World world;
    engine::lua::ScriptRuntime rt;
    testsupport::ScriptProbe lua{rt};
};

TEST_F(DebugHelperScripts, ScriptsFormatHostObjectsAndTestComponentKinds) {
    ASSERT_TRUE(lua.Run(R"(
        go = GameObject("line")
        line = go:AddComponent("DebugLine")
        line:AddPoint(Vector3(1, 2, 3))
        line.Index = 4
        text = Utils.DebugHelper.FormatOutput(line)
    )"));
    EXPECT_EQ(lua.Result(), "");
    // DestroyTime was never set by the script, so its line shows the component's default. Floats
    // inside a vector keep one decimal, while a plain float prints as 10.
    EXPECT_EQ(lua.Eval("text"),
              "Vector3[] Vector3List.Count = 1\n"
              "  Vector3 Vector3List[0] = (1.0, 2.0, 3.0)\n"
              "int32 Index = 4\n"
              "float DestroyTime = 10\n");
    // Nil and plain numbers have no members to list and give empty text, not a script error.
    EXPECT_EQ(lua.Eval("Utils.DebugHelper.FormatOutput(nil)"), "");
    EXPECT_EQ(lua.Eval("Utils.DebugHelper.FormatOutput(42)"), "");
    EXPECT_EQ(lua.Eval("Utils.DebugHelper.IsBehaviour(line)"), "true");
    EXPECT_EQ(lua.Eval("Utils.DebugHelper.IsScriptBehaviour(line)"), "true");
    // A transform is a component but not a behaviour, so the check must look at the kind and not
    // just accept any host object.
    EXPECT_EQ(lua.Eval("Utils.DebugHelper.IsBehaviour(go.transform)"), "false");
    EXPECT_EQ(lua.Eval("Utils.DebugHelper.IsBehaviour(nil)"), "false");
    // Checks only that these calls, and creating an instance from a script, raise no error.
    ASSERT_TRUE(
        lua.Run("Utils.DebugHelper.Test() Utils.DebugHelper.ShowStatic(false) x = Utils.DebugHelper()"));
}

}  // namespace
