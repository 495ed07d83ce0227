#pragma once
// The attribute codec of the effect tool: the one place that turns typed
// values into the attribute texts of effect-file and record-file elements
// and back. One short-lived instance wraps one element while it is written
// or read; the element belongs to its document.
//
// Text forms (the same both ways; numbers never follow the C locale):
//   text     the text itself
//   int32    decimal digits, "-" when negative            -12
//   float    at most three decimals, trailing zeros and   0.2, 2, -0.125
//            a bare point dropped, exact ties away from
//            zero, never "-0" (engine::TrimmedFixedText)
//   bool     "True" / "False" (read in any case)
//   vector   three floats joined by ","                   0,1.5,-2
//   int list items joined by "," without blanks            101,102,103
//   text list items joined by ","; not escaped, so an item holding "," reads
//            back as two items
//
// A required value that is absent or does not parse raises AttrFormatError,
// which ends the read of the whole file; booleans never raise: a bad one is
// reported through Error and reads as false.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/math/Math.h"

namespace Effector {

// A required attribute that is absent or malformed. The message names the
// attribute and the element ("... FILE(<outer xml>)").
class AttrFormatError : public std::runtime_error {
public:
    AttrFormatError(const std::string& message, std::string attribute)
        : std::runtime_error(message), attribute_(std::move(attribute)) {}
    const std::string& attribute() const { return attribute_; }

private:
    std::string attribute_;  // The attribute's name.
};

class Attrs {
public:
    // Element markup quoted in messages is cut to this many bytes (and to
    // kQuotedNodes nodes of its subtree), so a report about a large subtree
    // stays small.
    static constexpr std::size_t kQuotedBytes = 2048;
    static constexpr std::size_t kQuotedNodes = 64;
    // A value quoted in a message is cut to this many bytes.
    static constexpr std::size_t kShownValueBytes = 128;

    Attrs(pugi::xml_node ele, std::string file) : file(std::move(file)), ele(ele) {}

    std::string file;  // Shown in reports; the record reader passes the file's path, others "".
    pugi::xml_node ele;  // The element read or written (owned by its document).

    bool HasAttr(std::string_view name) const;
    void Remove(std::string_view name);

    // ---- text
    // "" when absent.
    std::string GetStr(std::string_view name) const;
    // The text when present (even when empty), else def.
    std::string GetStrDef(std::string_view name, std::string_view def) const;
    // Creates or replaces the attribute (a replaced one keeps its place).
    void SetStr(std::string_view name, std::string_view v);
    // Writes only when v and def differ (exactly; an absent text equals only
    // an absent text; an absent v is written as "").
    void SetStrIf(std::string_view name, std::optional<std::string_view> v, std::optional<std::string_view> def);

    // ---- int32
    std::int32_t GetInt(std::string_view name) const;
    std::int32_t GetIntDef(std::string_view name, std::int32_t def) const;
    void SetInt(std::string_view name, std::int32_t v);
    void SetIntIf(std::string_view name, std::int32_t v, std::int32_t def);

    // ---- float
    float GetFloat(std::string_view name) const;
    float GetFloatDef(std::string_view name, float def) const;
    void SetFloat(std::string_view name, float v);
    // Writes only when |v - def|, taken in single precision, exceeds 0.0001.
    // The test uses the raw values, so a written text may equal def's.
    void SetFloatIf(std::string_view name, float v, float def);

    // ---- bool
    bool GetBool(std::string_view name) const;
    bool GetBoolDef(std::string_view name, bool def) const;
    void SetBool(std::string_view name, bool v);
    void SetBoolIf(std::string_view name, bool v, bool def);

    // ---- vector: components after the third are ignored
    engine::Vec3 GetVector3(std::string_view name) const;
    // def when the text is empty (absent or "").
    engine::Vec3 GetVector3Def(std::string_view name, const engine::Vec3& def) const;
    void SetVector3(std::string_view name, const engine::Vec3& v);

    // ---- lists (an absent attribute reads as an empty list)
    void SetListInt(std::string_view name, const std::vector<std::int32_t>& list);
    std::vector<std::int32_t> GetListInt(std::string_view name) const;
    void SetListString(std::string_view name, const std::vector<std::string>& list);
    std::vector<std::string> GetListString(std::string_view name) const;

    // The list forms, independent of any element. An empty text gives an
    // empty list; an empty or bad integer part raises AttrFormatError
    // (naming `name`, the attribute it came from, when given).
    static std::string listInt2String(const std::vector<std::int32_t>& list);
    static std::vector<std::int32_t> string2listInt(std::string_view text, std::string_view name = {});
    static std::string listString2String(const std::vector<std::string>& list);
    static std::vector<std::string> string2listString(std::string_view text);

    // The float form of a value ("0.###").
    static std::string FloatForm(float v);

    // Writes an error to the engine log: err, " ", file, "(", the element's
    // markup, ")".
    void Error(std::string_view err) const;
    // The text Error writes, for callers that raise it instead.
    std::string Report(std::string_view err) const;
    // The element's markup for reports (bounded by kQuotedBytes and kQuotedNodes).
    static std::string QuotedMarkup(const pugi::xml_node& node);
    // A value from a file as messages show it: at most kShownValueBytes
    // (whole UTF-8 characters), a longer one cut and ended with "...".
    static std::string Shortened(std::string_view text);

    // Raises AttrFormatError for the attribute with the reason.
    [[noreturn]] void Fail(std::string_view name, std::string_view reason) const;

private:
    // The attribute's text; AttrFormatError when absent.
    std::string Required(std::string_view name) const;
};

}  // namespace Effector
