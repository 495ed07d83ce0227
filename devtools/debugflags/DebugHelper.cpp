/*
 * Prints an object as indented text by walking its run-time type descriptions. FormatOutput resets
 * the shared state and starts FormatComplex, which picks the members and hands each to
 * FormatSingle; that writes the member's line and goes back to FormatComplex for nested objects.
 * The recursion is bounded by the list of visited objects, the depth limit and the output size.
 * All of them append to one process-wide State, so the calls must not run on several threads.
 */
#include "devtools/debugflags/DebugHelper.h"

#include <array>
#include <exception>

#include "engine/log/Log.h"
#include "engine/math/Rect.h"
#include "engine/physics/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/text/Utf.h"
#include "engine/ui/graphics/Sprite.h"
#include "engine/ui/graphics/Text.h"

namespace Utils {

using engine::lua::DescriptorOf;
using engine::lua::Reflected;
using engine::lua::TypeDescriptor;
using engine::lua::TypeKind;

namespace {

constexpr std::string_view kEngineNamespace = "engine.";

// Properties that index or describe packing rather than hold a value.
constexpr std::array<std::string_view, 4> kSkippedProperties = {"Item", "Chars", "packingMode",
                                                                "packingRotation"};

// Counts without converting: a code point above U+FFFF takes a surrogate pair, so it adds two.
std::size_t Utf16Units(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = engine::DecodeUtf8(utf8, i);
        units += cp > 0xFFFF ? 2 : 1;
    }
    return units;
}

// The first `max` UTF-16 units of the text; a surrogate pair that the cut
// would split is left out whole.
std::string CutUnits(const std::string& text, std::size_t max) {
    std::u16string units = engine::Utf8ToUtf16(text);
    if (units.size() <= max) return text;
    std::size_t n = max;
    // If the last unit kept is the first half of a pair, it goes too: a cut at 2000 then leaves
    // 1999 units.
    if (n > 0 && engine::IsHighSurrogate(units[n - 1])) --n;
    units.resize(n);
    return engine::Utf16ToUtf8(units);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Depths 0 and 1 are not indented, as the root's own members are at depth 1; depth 3 gives four
// spaces.
std::string Indent(int depth) {
    return depth > 1 ? std::string(static_cast<std::size_t>(depth - 1) * 2, ' ') : std::string();
}

// A generic type's name without its arity suffix ("List`1" -> "List").
std::string GenericName(const TypeDescriptor* type) {
    const std::string& t = type->name;
    return t.size() >= 2 ? t.substr(0, t.size() - 2) : t;
}

// The binding flags outlive a formatting; the other members belong to the one in progress.
struct State {
    DebugHelper::BindingFlags bindingFlags;  // Which members are listed.
    std::string sb;                          // Output of the formatting in progress.
    std::size_t units = 0;                   // UTF-16 units in sb.
    std::vector<Reflected> objList;          // Objects listed in this formatting.
    bool started = false;                    // A FormatOutput has begun.
};

State& S() {
    static State state;
    return state;
}

// Once the output is past the cut nothing added can be seen, so the
// listing stops there.
bool Full() {
    // The test is strict, so the output may run past the limit before it stops; CutUnits removes
    // the excess.
    return S().units > DebugHelper::kMaxUnits;
}

// A line is added whole or not at all. With 1990 units written, a line of 30 brings the count to
// 2021, and later lines are dropped.
void AppendLine(const std::string& line) {
    if (Full()) return;
    S().sb += line;
    S().sb += '\n';
    S().units += Utf16Units(line) + 1;
}

bool Visited(const Reflected& obj) {
    // Types are compared first, so Same only gets two objects of one type. Listed objects have a
    // type, so an obj without one matches nothing and is not dereferenced.
    for (const Reflected& seen : S().objList)
        if (seen.type == obj.type && obj.type->Same(seen, obj)) return true;
    return false;
}

}  // namespace

const DebugHelper::BindingFlags& DebugHelper::bindingFlags() {
    return S().bindingFlags;
}

bool DebugHelper::IsBehaviour(engine::Component* comp) {
    // A null component gives false, as dynamic_cast of null is null.
    return dynamic_cast<engine::Behaviour*>(comp) != nullptr;
}

bool DebugHelper::IsScriptBehaviour(engine::Component* comp) {
    return dynamic_cast<engine::GameBehaviour*>(comp) != nullptr;
}

void DebugHelper::ShowStatic(bool show) {
    // Stays in force for later FormatOutput calls, which do not reset the flags.
    S().bindingFlags.isStatic = show;
}

void DebugHelper::ShowNonPublic(bool show) {
    S().bindingFlags.nonPublic = show;
}

std::string DebugHelper::FormatOutput(const Reflected& instance) {
    State& s = S();
    s.sb.clear();
    s.units = 0;
    // Also drops what a failed call left behind, since a throwing field skips the clear at the
    // end.
    s.objList.clear();
    s.started = true;
    FormatComplex(instance, 0);
    std::string out = CutUnits(s.sb, kMaxUnits);
    s.objList.clear();  // the visited objects need not stay alive until the next call
    return out;
}

void DebugHelper::FormatComplex(const Reflected& instance, int depth) {
    if (!S().started || !instance.present() || instance.type == nullptr || Full()) return;
    if (Visited(instance)) return;
    // Recorded before its members are read, which is what ends cycles: an object that refers back
    // to this one finds it listed.
    S().objList.push_back(instance);
    const TypeDescriptor* type = instance.type;
    // A member must pass both tests, so a non-public static one needs ShowStatic and ShowNonPublic
    // together.
    auto selected = [](const engine::lua::MemberDescriptor& m) {
        const bool placement = m.isStatic ? S().bindingFlags.isStatic : S().bindingFlags.instance;
        const bool access = m.isPublic ? S().bindingFlags.isPublic : S().bindingFlags.nonPublic;
        return placement && access;
    };
    // Fields first, then properties, each in declaration order. A field
    // that fails ends the whole listing; a property that fails is left out.
    for (const auto& m : type->members) {
        // The selection comes before the read, so members that are not listed are never evaluated.
        if (!m.isField || !selected(m) || Full()) continue;
        FormatSingle(m.type, m.name, m.read(instance.ptr), depth + 1);
    }
    for (const auto& m : type->members) {
        if (m.isField || !selected(m) || Full()) continue;
        bool skipped = false;
        for (std::string_view name : kSkippedProperties)
            skipped = skipped || m.name == name;
        if (skipped) continue;
        // Covers the whole subtree of the property: a field that fails deeper inside its value
        // ends only this property's listing.
        try {
            FormatSingle(m.type, m.name, m.read(instance.ptr), depth + 1);
        } catch (const std::exception&) {
            // Lines already written stay; the next property follows.
        }
    }
}

// The declared type chooses the layout and the printed type name, while the value's own type, when
// known, supplies its text. FormatComplex is entered with depth + 1 and adds one more, so directly
// nested objects have members at depths 1, 3, 5 and so on up to 19, ten levels in all.
void DebugHelper::FormatSingle(const TypeDescriptor* type, const std::string& variableName,
                               const Reflected& obj, int depth) {
    if (depth > kMaxDepth || type == nullptr || Full()) return;
    const std::string indent = Indent(depth);
    const std::string& t = type->name;
    const std::string& n = variableName;
    const TypeDescriptor* valueType = obj.type != nullptr ? obj.type : type;
    // Runs before any test for presence, so Text must accept absent values as well.
    const std::string v = valueType->Text(obj);

    switch (type->kind) {
        case TypeKind::Enum:
            AppendLine(indent + t + " " + n + " = " + (obj.present() ? t + "." + v : std::string()));
            return;
        case TypeKind::Primitive:
        case TypeKind::String:
            AppendLine(indent + t + " " + n + " = " + v);
            return;
        case TypeKind::Array: {
            // Arrays of several dimensions get one line and no elements.
            if (type->rank != 1) {
                AppendLine(indent + t + " " + n + " = " + v);
                return;
            }
            if (!obj.present()) {
                AppendLine(indent + t + " " + n + " = null");
                return;
            }
            const int count = type->count(obj.ptr);
            AppendLine(indent + t + " " + n + ".Count = " + std::to_string(count));
            // The element type is found by name: dropping the last two characters turns "X[]" into
            // "X". If that is unknown, only the count line is written.
            const TypeDescriptor* element =
                GetTypeByName(type->fullName.substr(0, type->fullName.size() - 2));
            if (element == nullptr) return;
            for (int i = 0; i < count && !Full(); ++i)
                FormatSingle(element, n + "[" + std::to_string(i) + "]", type->at(obj.ptr, i), depth + 1);
            return;
        }
        case TypeKind::Generic: {
            const std::size_t args = type->arguments.size();
            // Generic types with other numbers of arguments are left out without a line.
            if (args != 1 && args != 2) return;
            std::string generic = GenericName(type) + "<" + type->arguments[0]->name;
            if (args == 2) generic += "," + type->arguments[1]->name;
            generic += ">";
            if (!obj.present()) {
                AppendLine(indent + generic + " " + n + " = null");
                return;
            }
            // A present generic object that is not a collection writes nothing, although an absent
            // one gets its null line.
            if (!type->isCollection) return;
            AppendLine(indent + generic + " " + n + ".Count = " + std::to_string(type->count(obj.ptr)));
            if (args == 1) {
                // The count is asked for again on each pass, so the loop follows a list whose size
                // changes while its elements are read.
                for (int i = 0; i < type->count(obj.ptr) && !Full(); ++i)
                    FormatSingle(type->arguments[0], n + "[" + std::to_string(i) + "]", type->at(obj.ptr, i),
                                 depth + 1);
            } else if (type->entries) {
                for (const auto& [key, value] : type->entries(obj.ptr)) {
                    if (Full()) break;
                    const TypeDescriptor* keyType = key.type != nullptr ? key.type : type->arguments[0];
                    // The key appears as text inside the brackets; its line carries an empty
                    // value, and the entry's value follows under an empty name.
                    FormatSingle(type->arguments[0], n + "[" + keyType->Text(key) + "]", Reflected{},
                                 depth + 1);
                    FormatSingle(type->arguments[1], "", value, depth + 1);
                }
            }
            return;
        }
        case TypeKind::ValueType:
            // Descriptors are compared by address, which relies on DescriptorOf giving the same
            // object for a type each time.
            if (type == &DescriptorOf<engine::Vec2>() || type == &DescriptorOf<engine::Vec3>() ||
                type == &DescriptorOf<engine::Rect>()) {
                AppendLine(indent + t + " " + n + " = " + v);
            } else if (type == &DescriptorOf<engine::Mat4>()) {
                AppendLine(indent + t + " " + n + " = Matrix4x4");
            } else if (StartsWith(type->fullName, kEngineNamespace)) {
                AppendLine(indent + t + " " + n + " = " + v);
            } else {
                AppendLine(indent + t + " " + n + " = " + v);
                // Only value types outside the engine namespace are unfolded into their members.
                FormatComplex(obj, depth + 1);
            }
            return;
        case TypeKind::Class: {
            if (!obj.present()) {
                AppendLine(indent + t + " " + n + " : null");
            } else if (Visited(obj)) {
                AppendLine(indent + t + " " + n + " : reference");
            } else if (type == &DescriptorOf<engine::Sprite>()) {
                const engine::Object* o = valueType->asObject ? valueType->asObject(obj.ptr) : nullptr;
                AppendLine(indent + t + " " + n + " :" + (o ? o->name() : std::string()));
            } else if (type == &DescriptorOf<engine::Text>()) {
                const engine::Object* o = valueType->asObject ? valueType->asObject(obj.ptr) : nullptr;
                const auto* text = dynamic_cast<const engine::Text*>(o);
                AppendLine(indent + t + " " + n + " :" + (text ? text->text() : std::string()));
            } else if (type == &DescriptorOf<engine::Mesh>()) {
                AppendLine(indent + t + " " + n);
            } else if (StartsWith(type->fullName, kEngineNamespace) && depth >= 2) {
                AppendLine(indent + t + " " + n + " :" + type->fullName);
            } else {
                AppendLine(indent + t + " " + n + " : ");
                FormatComplex(obj, depth + 1);
            }
            return;
        }
        case TypeKind::Other:
            AppendLine("other " + indent + t + " " + n + " = " + v);
            return;
    }
}

// Callers must handle null; the array listing stops after its count line.
const TypeDescriptor* DebugHelper::GetTypeByName(const std::string& name) {
    const TypeDescriptor* type = engine::lua::FindTypeByName(name);
    if (type == nullptr) engine::Log::Info("GetType(" + name + ") = null");
    return type;
}

}  // namespace Utils
