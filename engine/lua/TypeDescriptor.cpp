/*
 * Keeps the process-wide index of type descriptions and the non-template helpers behind them. Each
 * description enters through RememberDescriptor when it is made, and again with its host type when
 * the class is sealed; the Find functions then look it up by name, C++ type or host type. The
 * mutex guards only the maps: descriptions are read and changed outside it.
 */
#include "engine/lua/TypeDescriptor.h"

#include <mutex>

#include "engine/core/TypeName.h"
#include "engine/text/NumberText.h"

namespace engine::lua {

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, const TypeDescriptor*> byName;      // By full name.
    std::unordered_map<std::type_index, const TypeDescriptor*> byRtti;  // Class types by C++ type.
    std::unordered_map<const TypeInfo*, const TypeDescriptor*> byInfo;  // Registered host types.
};

Registry& Reg() {
    static Registry* registry = new Registry();  // descriptions live for the process
    return *registry;
}

}  // namespace

std::string TypeDescriptor::Text(const Reflected& value) const {
    if (!value.present() || !text) return {};
    return text(value.ptr);
}

bool TypeDescriptor::Same(const Reflected& a, const Reflected& b) const {
    if (!a.present() || !b.present()) return false;
    // Types match by descriptor address. This must come before equals, which casts both pointers
    // to the same C++ type.
    if (a.type != b.type) return false;
    if (a.ptr == b.ptr) return true;
    return equals ? equals(a.ptr, b.ptr) : false;
}

void TypeDescriptor::AddMember(MemberDescriptor member) {
    for (auto& m : members) {
        if (m.name == member.name && m.isStatic == member.isStatic) {
            m = std::move(member);
            return;
        }
    }
    members.push_back(std::move(member));
}

const TypeDescriptor* FindTypeByName(std::string_view fullName) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(std::string(fullName));
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeDescriptor* FindDescriptor(const TypeInfo* type) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.byInfo.find(type);
    return it == r.byInfo.end() ? nullptr : it->second;
}

namespace detail {

std::string DemangledName(const std::type_info& type) { return DottedTypeName(type); }

// Dots inside brackets belong to arguments and don't move the start: "engine.lua.List<Aio.Octets>"
// gives "List<Aio.Octets>", since the last dot at depth 0 is at index 10.
std::string ShortName(const std::string& fullName) {
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < fullName.size(); ++i) {
        const char c = fullName[i];
        if (c == '<' || c == '(' || c == '[')
            ++depth;
        else if (c == '>' || c == ')' || c == ']')
            --depth;
        else if (c == '.' && depth == 0)
            start = i + 1;
    }
    return fullName.substr(start);
}

void RememberDescriptor(TypeDescriptor* d, const std::type_info* rtti, const TypeInfo* info) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    // emplace keeps the first description under a name: double and long double are both called
    // "double", and whichever was made first stays findable. The host type entry below is
    // overwritten instead.
    if (!d->fullName.empty()) r.byName.emplace(d->fullName, d);
    if (rtti != nullptr) r.byRtti.emplace(std::type_index(*rtti), d);
    if (info != nullptr) r.byInfo[info] = d;
}

const TypeDescriptor* FindByRtti(const std::type_info& type) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.byRtti.find(std::type_index(type));
    return it == r.byRtti.end() ? nullptr : it->second;
}

std::string RectText(const Rect& rect) {
    return "(" + OneDecimal(rect.x) + ", " + OneDecimal(rect.y) + ", " + OneDecimal(rect.width) + ", " +
           OneDecimal(rect.height) + ")";
}

std::string FloatValueText(double v, bool isFloat) {
    // A float widened to double converts back exactly, so FloatText formats the original value.
    return isFloat ? FloatText(static_cast<float>(v)) : DoubleText(v);
}

}  // namespace detail

}  // namespace engine::lua
