/*
 * Exposes the sample host classes to a Lua state under the Sample prefix, so tests can build and
 * call them from scripts. Callback types are named first, then the classes and the enumeration are
 * bound through builder chains that end in finish(). The names given to callback types are the
 * ones that show up in script errors and log messages. LuaTest runs Register from its constructor,
 * so a test body starts with the whole set in place.
 */
#include "SampleTypes.h"

namespace sample {

using engine::lua::Args;
using engine::lua::Class;
using engine::lua::Enum;
using engine::lua::NameCallback;
using engine::lua::select;

namespace {
// Hands scripts a raw pointer while the static list keeps ownership, so a node outlives the
// runtime that asked for it. Holding unique_ptr matters: when the vector grows it moves the
// pointers and not the nodes, so pointers returned earlier stay valid.
Node* MakeNode(const std::string& name) {
    static std::vector<std::unique_ptr<Node>> nodes;
    nodes.push_back(std::make_unique<Node>(name));
    return nodes.back().get();
}
}  // namespace

void Register(lua_State* L) {
    NameCallback<Pinged>("Sample.Counter.Pinged");
    // Pinged and Echoed share the signature void(int), but their tags make them separate C++
    // types, so each can carry its own name.
    NameCallback<Echoed>("Sample.Echoed");
    NameCallback<Judge>("Sample.Counter.Judge");
    NameCallback<Measure>("Sample.Counter.Measure");
    NameCallback<Named>("Sample.Counter.Named");
    NameCallback<Picker>("Sample.Counter.Picker");
    NameCallback<Visited>("Sample.Counter.Visited");

    Class<Point>(L, "Sample.Point")
        .record()
        .ctor<Args<>, Args<float, float>>()
        .field<&Point::x>("x")
        .field<&Point::y>("y")
        .method<&Point::Length2>("Length2")
        .finish();
    Class<Grid>(L, "Sample.Grid")
        .record()
        .ctor<Args<>>()
        .field<&Grid::width>("width")
        .field<&Grid::origin>("origin")
        .field<&Grid::hits>("hits")
        .finish();
    Enum(L, "Sample.Mode").value("Off", Mode::Off).value("On", Mode::On).value("Auto", Mode::Auto).finish();
    // Set has three C++ overloads, so &Counter::Set alone is ambiguous; select picks one by
    // signature and all three share one script name. The value property goes through its
    // accessors: a count of 3 reads as 30, and writing 47 stores 4.
    Class<Counter>(L, "Sample.Counter")
        .ctor<Args<>, Args<int>, Args<std::string, int>>()
        .field<&Counter::count>("count")
        .field<&Counter::name>("name")
        .field<&Counter::origin>("origin")
        .field<&Counter::limit>("limit")
        .field<&Counter::mode>("mode")
        .slot<&Counter::onPing>("onPing")
        .slot<&Counter::judge>("judge")
        .slot<&Counter::measure>("measure")
        .slot<&Counter::named>("named")
        .slot<&Counter::picker>("picker")
        .slot<&Counter::onEcho>("onEcho")
        .slot<&Counter::onVisit>("onVisit")
        .method<&Counter::Visit>("Visit")
        .method<&Counter::SetHandler>("SetHandler")
        .staticField<&Counter::instances>("instances")
        .constant("MAX", 99)
        .constant("LABEL", "counter")
        .property<&Counter::GetValue, &Counter::SetValue>("value")
        .method<&Counter::Add>("Add")
        .overloads<select<std::string(int)>(&Counter::Set),
                   select<std::string(const std::string&)>(&Counter::Set),
                   select<std::string(int, int)>(&Counter::Set)>("Set")
        .method<&Counter::Split>("Split")
        .method<&Counter::Bump>("Bump")
        .method<&Counter::Fail>("Fail")
        .method<&Counter::Offset>("Offset")
        .method<&Counter::Sum>("Sum")
        .method<&Counter::Items>("Items")
        .method<&Counter::Scale>("Scale")
        .method<&Counter::Self>("Self")
        .method<&Counter::Raw>("Raw")
        .method<&Counter::Fire>("Fire")
        .method<&Counter::Ask>("Ask")
        .method<&Counter::Size>("Size")
        .staticMethod<&Counter::Twice>("Twice")
        .staticMethod<&Counter::Kind>("Kind")
        .finish();
    Class<Special, Counter>(L, "Sample.Special").ctor<Args<>>().method<&Special::Extra>("Extra").finish();
    // Hidden gets no script name of its own; this ties it to Special, its nearest bound base.
    engine::lua::DeclareBase<Hidden, Special>();
    // Node has no default constructor and no ctor entry here, so scripts obtain one through Make.
    Class<Node>(L, "Sample.Node").field<&Node::name>("name").staticMethod<&MakeNode>("Make").finish();
    Class<Other>(L, "Sample.Other").ctor<Args<>>().field<&Other::x>("x").finish();
}

}  // namespace sample
