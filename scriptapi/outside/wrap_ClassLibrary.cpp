// The class library's types that scripts use directly: generic lists, text
// operations, date-times and time spans, a dictionary and two stacks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/Class.h"
#include "engine/lua/DateTime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/events/PointerEvents.h"
#include "scriptapi/outside/Collections.h"
#include "scriptapi/outside/OutsideTypes.h"
#include "scriptapi/outside/TextFormat.h"
#include "scriptapi/outside/TimeSpan.h"

namespace scriptapi {

namespace {

using namespace engine::lua;

// A named list type with its comparison and predicate named to match, so a
// message about a wrongly shared function says which list kind it serves.
template <class T>
void BindNamedList(lua_State* L, const std::string& name, const std::string& element) {
    // The strings are static so that the pointers handed to NameCallback stay valid after this
    // call. There is one pair for each T, filled on the first call: binding the same T again under
    // another element name would keep the first text.
    static const std::string comparison = "Comparison<" + element + ">";
    static const std::string predicate = "Predicate<" + element + ">";
    NameCallback<Comparison<T>>(comparison.c_str());
    NameCallback<Predicate<T>>(predicate.c_str());
    RegisterList<T>(L, name);
}

// ---- text: static operations over script strings.

// A script value as the formatter sees it; tables and host objects give
// their tostring text (run protected, so a failing __tostring cannot unwind
// through this call).
FormatArg ArgAt(lua_State* L, int idx) {
    // idx must be an absolute stack position, because the default branch pushes values before it
    // reads idx again. The stack is left as it was found. An absent argument and nil both keep the
    // default kind, whose text is empty.
    FormatArg out;
    switch (lua_type(L, idx)) {
        case LUA_TNONE:
        case LUA_TNIL:
            break;
        case LUA_TBOOLEAN:
            out.kind = FormatArg::Kind::Boolean;
            out.boolean = lua_toboolean(L, idx) != 0;
            break;
        // The switch goes by the actual type, so a string such as "5" stays text and a number
        // format leaves it unchanged.
        case LUA_TNUMBER:
            out.kind = FormatArg::Kind::Number;
            out.number = lua_tonumber(L, idx);
            break;
        case LUA_TSTRING: {
            // Taking the length along keeps zero bytes inside the string.
            std::size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            out.kind = FormatArg::Kind::Text;
            out.text.assign(s, n);
            break;
        }
        default: {
            out.kind = FormatArg::Kind::Text;
            // Raw lookup: a strict globals table may not raise here.
            lua_pushstring(L, "tostring");
            lua_rawget(L, LUA_GLOBALSINDEX);
            lua_pushvalue(L, idx);
            // With one result requested, lua_pcall leaves exactly one value in either case, the
            // result or the error, so the single pop below fits both. If tostring is missing,
            // fails or returns something other than a string, the type name stands in.
            if (lua_pcall(L, 1, 1, 0) == 0 && lua_type(L, -1) == LUA_TSTRING)
                out.text = lua_tostring(L, -1);
            else
                out.text = TypeNameAt(L, idx);
            lua_pop(L, 1);
        }
    }
    return out;
}

std::vector<FormatArg> ArgsFrom(lua_State* L, int first) {
    // The top of the stack counts nil arguments too, so a nil between two values keeps its place.
    // When first lies past the top the result is an empty list.
    const int top = lua_gettop(L);
    if (top - first + 1 > static_cast<int>(kMaxFormatArgs))
        throw FormatError("String: more than " + std::to_string(kMaxFormatArgs) + " values");
    std::vector<FormatArg> out;
    for (int i = first; i <= top; ++i)
        out.push_back(ArgAt(L, i));
    return out;
}

// The elements of a plain sequence table, a text array or a List_string.
std::optional<std::vector<FormatArg>> ElementsAt(lua_State* L, int idx) {
    std::vector<FormatArg> out;
    // A table without a metatable counts as a plain sequence. lua_getmetatable pushes something
    // only when there is a metatable, so nothing needs popping on this path. An empty table yields
    // an empty list, not nullopt, and joins to empty text.
    if (lua_type(L, idx) == LUA_TTABLE && !lua_getmetatable(L, idx)) {
        const std::size_t n = lua_objlen(L, idx);
        if (n > kMaxFormatArgs) throw FormatError("String.Join: more than " + std::to_string(kMaxFormatArgs) + " values");
        for (std::size_t i = 1; i <= n; ++i) {
            lua_rawgeti(L, idx, static_cast<int>(i));
            // The element's position is passed as the current top, since ArgAt can't take a
            // relative index.
            out.push_back(ArgAt(L, lua_gettop(L)));
            lua_pop(L, 1);
        }
        return out;
    }
    if (lua_type(L, idx) == LUA_TTABLE) lua_pop(L, 1);  // the metatable
    const std::vector<std::string>* texts = nullptr;
    // Each type is tested before its pointer is fetched. The pointer is only borrowed, and the
    // texts are copied out below.
    if (TestObject<List<std::string>>(L, idx, false))
        texts = &GetPtr<List<std::string>>(L, idx)->items;
    else if (TestObject<std::vector<std::string>>(L, idx, false))
        texts = GetPtr<std::vector<std::string>>(L, idx);
    // nullopt tells Join that this is no sequence, so the argument is then joined as a single
    // ordinary value.
    if (texts == nullptr) return std::nullopt;
    for (const std::string& s : *texts) {
        FormatArg a;
        a.kind = FormatArg::Kind::Text;
        a.text = s;
        out.push_back(std::move(a));
    }
    return out;
}

std::string Joined(const std::string& separator, const std::vector<FormatArg>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The separator depends on position, not on content, so an empty value still gets one:
        // joining 1, nil and 2 with "," gives "1,,2".
        const std::string part = (i > 0 ? separator : std::string()) + PlainText(values[i]);
        // The size is checked before appending, with the same limit FormatText applies to its
        // result.
        if (out.size() + part.size() > kMaxFormatOutput)
            throw FormatError("String: result longer than " + std::to_string(kMaxFormatOutput) + " bytes");
        out += part;
    }
    return out;
}

// The functions that take a lua_State read their arguments straight from the stack, starting at
// index 1, because they accept any number of values. The other two receive an already converted
// optional, in which no value counts as empty.
struct StringOps {
    static bool IsNullOrEmpty(const std::optional<std::string>& s) { return !s || s->empty(); }
    static bool IsNullOrWhiteSpace(const std::optional<std::string>& s) {
        if (!s) return true;
        // Only these six ASCII characters count as white space; other Unicode spaces make the
        // answer false. An empty string never enters the loop and gives true.
        for (char c : *s)
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
        return true;
    }
    // Format(format, values...): see TextFormat.h.
    static std::string Format(lua_State* L) {
        // The strict type test comes first because lua_tolstring would accept a number and turn it
        // into a string in place.
        if (lua_type(L, 1) != LUA_TSTRING) throw ArgError(1, "string", TypeNameAt(L, 1));
        std::size_t n = 0;
        const char* format = lua_tolstring(L, 1, &n);
        // The view points into Lua's own string. It stays valid while ArgsFrom runs script
        // tostring handlers, because the string remains on the stack at index 1.
        return FormatText(std::string_view(format, n), ArgsFrom(L, 2));
    }
    // Concat(values...): every value's text, in order.
    static std::string Concat(lua_State* L) { return Joined("", ArgsFrom(L, 1)); }
    // Join(separator, values...) or Join(separator, sequence).
    static std::string Join(lua_State* L) {
        const FormatArg separator = ArgAt(L, 1);
        // A nil separator is accepted and joins with nothing between the values, as its text is
        // empty. A number or boolean is refused.
        if (separator.kind != FormatArg::Kind::Text && separator.kind != FormatArg::Kind::Nil)
            throw ArgError(1, "string", TypeNameAt(L, 1));
        // A sequence is expanded only when it is the sole value: Join(",", {1, 2}) gives "1,2",
        // but with a further argument the table contributes its tostring text instead.
        if (lua_gettop(L) == 2) {
            if (auto elements = ElementsAt(L, 2)) return Joined(separator.text, *elements);
        }
        return Joined(separator.text, ArgsFrom(L, 2));
    }
};

void BindString(lua_State* L) {
    Class<StringOps>(L, "String")  // String
        .staticMethod<&StringOps::IsNullOrEmpty>("IsNullOrEmpty")
        .staticMethod<&StringOps::IsNullOrWhiteSpace>("IsNullOrWhiteSpace")
        .staticMethod<&StringOps::Format>("Format")
        .staticMethod<&StringOps::Concat>("Concat")
        .staticMethod<&StringOps::Join>("Join")
        .constant("Empty", std::string())
        .finish();
}

// ---- time.

void BindTimeSpan(lua_State* L) {
    // The constructors differ in their argument count: none, one for ticks, then three, four or
    // five parts. There is no form with two arguments. Zero is registered as a static property, so
    // scripts read it without calling it.
    Class<TimeSpan>(L, "TimeSpan")  // TimeSpan
        .record()
        .ctor<Args<>, Args<std::int64_t>, Args<int, int, int>, Args<int, int, int, int>,
              Args<int, int, int, int, int>>()
        .staticMethod<&TimeSpan::FromDays>("FromDays")
        .staticMethod<&TimeSpan::FromHours>("FromHours")
        .staticMethod<&TimeSpan::FromMinutes>("FromMinutes")
        .staticMethod<&TimeSpan::FromSeconds>("FromSeconds")
        .staticMethod<&TimeSpan::FromMilliseconds>("FromMilliseconds")
        .staticMethod<&TimeSpan::FromTicks>("FromTicks")
        .staticProperty<&TimeSpan::Zero>("Zero")
        .property<&TimeSpan::Ticks>("Ticks")
        .property<&TimeSpan::Days>("Days")
        .property<&TimeSpan::Hours>("Hours")
        .property<&TimeSpan::Minutes>("Minutes")
        .property<&TimeSpan::Seconds>("Seconds")
        .property<&TimeSpan::Milliseconds>("Milliseconds")
        .property<&TimeSpan::TotalDays>("TotalDays")
        .property<&TimeSpan::TotalHours>("TotalHours")
        .property<&TimeSpan::TotalMinutes>("TotalMinutes")
        .property<&TimeSpan::TotalSeconds>("TotalSeconds")
        .property<&TimeSpan::TotalMilliseconds>("TotalMilliseconds")
        .method<&TimeSpan::Add>("Add")
        .method<&TimeSpan::Subtract>("Subtract")
        .method<&TimeSpan::Negate>("Negate")
        .method<&TimeSpan::Duration>("Duration")
        .method<&TimeSpan::CompareTo>("CompareTo")
        .method<&TimeSpan::Equals>("Equals")
        .method<&TimeSpan::ToString>("ToString")
        .finish();
}

void BindDateTimeKind(lua_State* L) {
    // The numbers come from the engine's DateTime enumerators, so they match what native
    // date-times use.
    Enum(L, "DateTimeKind")  // DateTimeKind
        .value("Unspecified", DateTime::Unspecified)
        .value("Utc", DateTime::Utc)
        .value("Local", DateTime::Local)
        .finish();
}

// ---- the dictionary and the stacks.

void BindIntStringDictionary(lua_State* L) {
    using D = IntStringDictionary;
    // Entries are read and written through the getItem and setItem methods, while the count, keys
    // and values are properties.
    Class<D>(L, "Dictionary_int_string")  // Dictionary_int_string
        .ctor<Args<>>()
        .property<&D::Count>("Count")
        .method<&D::Add>("Add")
        .method<&D::Remove>("Remove")
        .method<&D::ContainsKey>("ContainsKey")
        .method<&D::ContainsValue>("ContainsValue")
        .method<&D::TryGetValue>("TryGetValue")
        .method<&D::Clear>("Clear")
        .method<&D::getItem>("getItem")
        .method<&D::setItem>("setItem")
        .property<&D::Keys>("Keys")
        .property<&D::Values>("Values")
        .finish();
}

// S must offer the six members named below. The template keyword before each call is required
// because Class<S> depends on the template parameter; without it the angle brackets would parse as
// comparisons.
template <class S>
void BindStack(lua_State* L, const char* name) {
    Class<S>(L, name)
        .template ctor<Args<>>()
        .template property<&S::Count>("Count")
        .template method<&S::Push>("Push")
        .template method<&S::Pop>("Pop")
        .template method<&S::Peek>("Peek")
        .template method<&S::Contains>("Contains")
        .template method<&S::Clear>("Clear")
        .finish();
}

}  // namespace

engine::lua::BindList ClassLibraryBindList() {
    using engine::Ref;
    using engine::Vec2;
    using engine::Vec3;
    // Each entry runs only when called with a Lua state, and the order here is the order of
    // registration. Every list entry uses a different element type, so the static names in
    // BindNamedList don't collide. List_string registers the same List<std::string> that
    // ElementsAt looks for, which is why Join can expand such a list directly.
    return {
        [](lua_State* L) { BindNamedList<int>(L, "List_int", "int"); },                  // List_int
        &BindString,                                                                    // String
        &engine::lua::BindDateTime,                                                     // DateTime
        &BindTimeSpan,                                                                  // TimeSpan
        &BindDateTimeKind,                                                              // DateTimeKind
        [](lua_State* L) { BindNamedList<float>(L, "List_float", "float"); },            // List_float
        [](lua_State* L) { BindNamedList<std::string>(L, "List_string", "string"); },    // List_string
        [](lua_State* L) { BindNamedList<Vec3>(L, "List_Vector3", "Vector3"); },         // List_Vector3
        [](lua_State* L) { BindNamedList<Vec2>(L, "List_Vector2", "Vector2"); },         // List_Vector2
        [](lua_State* L) {                                                              // List_RaycastResult
            BindNamedList<engine::RaycastResult>(L, "List_RaycastResult", "RaycastResult");
        },
        [](lua_State* L) {                                                              // List_RectTransform
            BindNamedList<Ref<engine::RectTransform>>(L, "List_RectTransform", "RectTransform");
        },
        &BindIntStringDictionary,                                                       // Dictionary_int_string
        [](lua_State* L) { BindStack<ObjectStack>(L, "Stack_object"); },                 // Stack_object
        [](lua_State* L) { BindStack<TableStack>(L, "Stack_LuaTable"); },                // Stack_LuaTable
    };
}

void BindRaycasterList(lua_State* L) {
    // Like List_RectTransform, this list holds engine Ref handles instead of plain values.
    BindNamedList<engine::Ref<engine::GraphicRaycaster>>(L, "List_GraphicRaycaster", "GraphicRaycaster");
}

}  // namespace scriptapi
