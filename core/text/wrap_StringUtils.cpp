/*
 * Registers Utils.StringUtils for scripts and adapts its arguments. Most wrappers only take text
 * as UTF-16 strings and forward it; FormatString first turns each script value into a format
 * argument. GetUniqueId and FilterChar need no adapting and are bound directly.
 */
#include <optional>

#include "core/text/StringUtils.h"
#include "core/wrap_Core.h"
#include "engine/lua/Class.h"
#include "engine/lua/Containers.h"
#include "engine/lua/Variant.h"

namespace {

using engine::lua::Out;
using engine::lua::Variant;
using Utils::StringUtils;

// Texts cross as UTF-8 and are handled here as 16-bit units; a lone
// surrogate left in a result reaches the script as U+FFFD.
bool IsExceedLengthLimit(const std::u16string& str, int limitlen, Out<std::optional<std::u16string>>& limited,
                         Out<int>& strlen) {
    // The two Out parameters carry results back to the script beside the returned flag; the text
    // is optional, so it can be left without a value.
    return StringUtils::IsExceedLengthLimit_Han2En1(str, limitlen, limited.value, strlen.value);
}

std::u16string SubString(const std::u16string& str, int length) {
    return StringUtils::SubString(str, length);
}

// The index serves only the error text and counts from zero, so the first argument is reported as
// 0.
Utils::FormatArg ToFormatArg(const Variant& v, std::size_t index) {
    switch (v.kind) {
        case Variant::Kind::Nil:
            // Nil still takes a slot, so the arguments after it keep their positions.
            return std::monostate{};
        case Variant::Kind::Boolean:
            return v.boolean;
        case Variant::Kind::Number:
            return v.number;
        case Variant::Kind::String:
            return engine::lua::Utf8ToUtf16(v.string);
        case Variant::Kind::Object:
            // An object contributes the name of its type, not its contents, or the word "object"
            // when it has no type.
            return engine::lua::Utf8ToUtf16(v.type ? v.type->name : "object");
        default:
            throw Utils::FormatError("FormatString: argument " + std::to_string(index) +
                                     " is a table, which has no text form");
    }
}

std::u16string FormatString(const std::u16string& str, const std::vector<Variant>& strs) {
    std::vector<Utils::FormatArg> args;
    args.reserve(strs.size());
    // Every argument is converted before formatting starts, so a table among them raises
    // FormatError even if the format text never refers to it.
    for (std::size_t i = 0; i < strs.size(); ++i)
        args.push_back(ToFormatArg(strs[i], i));
    return StringUtils::FormatString(str, args);
}

std::u16string FilterEmoji(const std::u16string& str) {
    return StringUtils::FilterEmoji(str);
}
std::u16string FilterString(const std::u16string& str) {
    return StringUtils::FilterString(str);
}
std::string GetStringMD5Hash(const std::u16string& input) {
    return StringUtils::GetStringMD5Hash(input);
}

std::shared_ptr<engine::lua::List<std::u16string>> Patterns() {
    // Builds a new list on each read of the property, so scripts do not share one list object
    // between reads.
    return std::make_shared<engine::lua::List<std::u16string>>(
        engine::lua::List<std::u16string>{StringUtils::patten});
}

}  // namespace

void BindStringUtils(lua_State* L) {
    using namespace engine::lua;
    Class<StringUtils>(L, "Utils.StringUtils")
        .ctor<Args<>>()
        .staticProperty<&Patterns>("patten")
        .staticMethod<&IsExceedLengthLimit>("IsExceedLengthLimit_Han2En1")
        .staticMethod<&SubString>("SubString")
        .staticMethod<&FormatString>("FormatString")
        .staticMethod<&StringUtils::GetUniqueId>("GetUniqueId")
        .staticMethod<&FilterEmoji>("FilterEmoji")
        .staticMethod<&FilterString>("FilterString")
        .staticMethod<&StringUtils::FilterChar>("FilterChar")
        .staticMethod<&GetStringMD5Hash>("GetStringMD5Hash")
        .finish();
}
