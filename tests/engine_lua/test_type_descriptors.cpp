/*
 * Checks the descriptions of C++ types that tools can read at run time. A descriptor lists
 * members, and a member's read function takes an object's address and returns a Reflected, which
 * pairs a value with the descriptor of its type; that descriptor's Text then turns the value into
 * a string. The fixture tests use what the script registrations left behind, while the plain tests
 * need no runtime and go through DescriptorOf, Reflect or Describe.
 */
#include "SampleTypes.h"

// Run-time type descriptions made from the registrations: what a Class<T>
// registration describes, the names and kinds of value types, reading
// members, and members described for tools only.

#include "engine/lua/DescribedValue.h"
#include "engine/lua/TypeDescriptor.h"

namespace {

using engine::lua::DescriptorOf;
using engine::lua::Reflected;
using engine::lua::TypeKind;

// Searches in order and returns null for an unknown name, which the tests also use to show that a
// member is absent. The pointer leads into d.members, so it holds only while that vector does not
// change.
const engine::lua::MemberDescriptor* Member(const engine::lua::TypeDescriptor& d, const std::string& name) {
    for (const auto& m : d.members)
        if (m.name == name) return &m;
    return nullptr;
}

TEST_F(LuaTest, ARegistrationDescribesItsFieldsPropertiesAndConstantsButNotSlots) {
    const auto& d = DescriptorOf<sample::Counter>();
    // Addresses are compared: the look-up by type must return this very descriptor, not an equal
    // copy.
    EXPECT_EQ(engine::lua::FindDescriptor(&engine::lua::TypeOf<sample::Counter>()), &d);
    EXPECT_EQ(d.fullName, "sample.Counter");
    EXPECT_EQ(d.name, "Counter");
    EXPECT_EQ(d.kind, TypeKind::Class);
    for (const char* name : {"count", "name", "origin", "limit", "mode", "instances", "value"})
        EXPECT_NE(Member(d, name), nullptr) << name;
    // Add is an operation and onPing a callback slot; neither has a value to read, so neither is
    // described.
    for (const char* name : {"onPing", "Add"})
        EXPECT_EQ(Member(d, name), nullptr) << name;
    // Constants are static fields holding their value; text ones as strings.
    for (const char* name : {"MAX", "LABEL"}) {
        // A missing member must stop the test here, because the next line dereferences the result.
        ASSERT_NE(Member(d, name), nullptr) << name;
        EXPECT_TRUE(Member(d, name)->isField && Member(d, name)->isStatic) << name;
    }
    // A static member needs no object, so read is given null.
    const Reflected max = Member(d, "MAX")->read(nullptr);
    EXPECT_EQ(max.type->name + " " + max.type->Text(max), "int32 99");
    const Reflected label = Member(d, "LABEL")->read(nullptr);
    EXPECT_EQ(label.type->name + " " + label.type->Text(label), "string counter");
    // An enumeration registration names its values.
    const auto& mode = DescriptorOf<sample::Mode>();
    const sample::Mode on = sample::Mode::On;
    // The value is passed by address, so on has to exist while the text is made. The result is the
    // enumerator's name, not its number.
    EXPECT_EQ(mode.Text(Reflected{&mode, &on, {}}), "On");
    EXPECT_TRUE(Member(d, "count")->isField);
    EXPECT_FALSE(Member(d, "value")->isField);
    EXPECT_TRUE(Member(d, "instances")->isStatic);
    EXPECT_EQ(Member(d, "count")->type->name, "int32");
    EXPECT_EQ(Member(d, "name")->type->kind, TypeKind::String);
    EXPECT_EQ(Member(d, "origin")->type->kind, TypeKind::ValueType);  // a record
    EXPECT_EQ(Member(d, "mode")->type->kind, TypeKind::Enum);

    sample::Counter c(3);
    c.name = "n";
    const Reflected count = Member(d, "count")->read(&c);
    EXPECT_EQ(count.type->Text(count), "3");
    const Reflected value = Member(d, "value")->read(&c);
    // The getter is run: with count at 3 the property gives 3 * 10 = 30.
    EXPECT_EQ(value.type->Text(value), "30");
    const Reflected name = Member(d, "name")->read(&c);
    EXPECT_EQ(name.type->Text(name), "n");
}

TEST_F(LuaTest, RegisteringATypeAgainDescribesEachMemberOnce) {
    const std::size_t before = DescriptorOf<sample::Counter>().members.size();
    engine::lua::ScriptRuntime other;
    // This repeats the whole registration for a second Lua state. Descriptors belong to the C++
    // type and not to a runtime, so the members must not be added twice.
    sample::Register(other.State());
    EXPECT_EQ(DescriptorOf<sample::Counter>().members.size(), before);
}

TEST(TypeDescriptors, ValueTypesArraysAndPrimitivesHaveTheirNamesAndTexts) {
    EXPECT_EQ(DescriptorOf<engine::Vec3>().fullName, "engine.Vector3");
    EXPECT_EQ(DescriptorOf<engine::Rect>().name, "Rect");
    EXPECT_EQ(DescriptorOf<float>().name, "float");
    EXPECT_EQ(DescriptorOf<std::int64_t>().name, "int64");
    EXPECT_EQ(DescriptorOf<std::vector<int>>().name, "int32[]");
    // There is one descriptor for a type, so comparing addresses is enough to compare types, here
    // and for the look-up by name.
    EXPECT_EQ(DescriptorOf<std::vector<int>>().element, &DescriptorOf<int>());
    EXPECT_EQ(engine::lua::FindTypeByName("int32[]"), &DescriptorOf<std::vector<int>>());
    EXPECT_EQ(engine::lua::FindTypeByName("no.Such"), nullptr);
    const float f = 359.7f;
    // The float nearest to 359.7 is about 359.700012; the text must keep only the digits that a
    // float can carry.
    EXPECT_EQ(DescriptorOf<float>().text(&f), "359.7");
    const bool b = true;
    EXPECT_EQ(DescriptorOf<bool>().text(&b), "True");
    const engine::Vec3 v(1, 2, 3);
    // Descriptor texts show one decimal, while the same type printed by a script shows two, as in
    // (1.00, 2.00, 3.00).
    EXPECT_EQ(DescriptorOf<engine::Vec3>().text(&v), "(1.0, 2.0, 3.0)");
    const auto& list = *engine::lua::Reflect<engine::lua::List<std::string>>::Declared();
    // The name follows the .NET form for generic types: the number after the backtick counts the
    // type arguments, which are listed separately.
    EXPECT_EQ(list.name, "List`1");
    EXPECT_EQ(list.arguments.at(0)->name, "string");
}

struct Hidden {
    int shown = 1;   // Described as public.
    int secret = 2;  // Described for tools only.
    static inline int total = 5;
};

TEST(TypeDescriptors, ToolsDescribeMembersTheScriptsDoNotSee) {
    // Members are kept in the order of these calls, which the indices below rely on.
    engine::lua::Describe<Hidden>()
        .field<&Hidden::shown>("shown")
        .field<&Hidden::secret>("secret", engine::lua::Access::NonPublic)
        .staticField<&Hidden::total>("total", engine::lua::Access::NonPublic);
    const auto& d = DescriptorOf<Hidden>();
    ASSERT_EQ(d.members.size(), 3u);
    EXPECT_TRUE(d.members[0].isPublic);
    EXPECT_FALSE(d.members[1].isPublic);
    EXPECT_TRUE(d.members[2].isStatic);
    Hidden h;
    // NonPublic only marks a member; its value can still be read.
    const Reflected secret = d.members[1].read(&h);
    EXPECT_EQ(secret.type->Text(secret), "2");
}

TEST(TypeDescriptors, PointersAndHandlesAreLookedThroughAndNullIsMissing) {
    std::shared_ptr<sample::Point> none;
    // A null pointer gives a result that is not present, so a caller has to ask present() before
    // it uses the value.
    EXPECT_FALSE(engine::lua::Reflect<std::shared_ptr<sample::Point>>::Read(none, {}).present());
    auto p = std::make_shared<sample::Point>(1.0f, 2.0f);
    const Reflected r = engine::lua::Reflect<std::shared_ptr<sample::Point>>::Read(p, {});
    // The result leads to the Point itself and carries the Point's descriptor; the shared_ptr
    // around it does not show.
    EXPECT_EQ(r.ptr, p.get());
    EXPECT_EQ(r.type, &DescriptorOf<sample::Point>());
    std::optional<std::string> missing;
    // An empty optional follows the same rule as a null pointer.
    EXPECT_FALSE(engine::lua::Reflect<std::optional<std::string>>::Read(missing, {}).present());
}

}  // namespace
