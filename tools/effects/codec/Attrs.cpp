/*
 * Converts between typed values and the attribute texts of one XML element. Reading fetches the
 * text through Required or GetStr, parses it strictly and hands a bad value to Fail, which raises
 * with the file and the element's markup; GetBool logs through Error instead. Writing formats the
 * value and ends in SetStr, the one place that creates or replaces an attribute. The "Def" readers
 * and "If" writers are counterparts: a value left out because it equals the default is read back
 * as that default, provided both sides pass the same one.
 */
#include "tools/effects/codec/Attrs.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "boot/update/TextLines.h"
#include "engine/log/Log.h"
#include "engine/text/NumberText.h"
#include "engine/xml/Xml.h"

namespace Effector {
namespace {

std::string Z(std::string_view s) { return std::string(s); }  // pugixml wants NUL-terminated names

// A decimal number with optional blanks around it and an optional sign;
// fixed or exponent form. Non-finite values (and values beyond the float
// range) are no numbers here: nothing the tool writes looks like that.
std::optional<float> ParseFloat(std::string_view text) {
    text = boot::Trim(text);
    // from_chars accepts no leading plus sign, so one is dropped here.
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    if (text.empty() || text[0] == '+') return std::nullopt;
    // from_chars would take "inf" and "nan"; a number starts with a digit,
    // a point or a minus sign followed by one of those.
    const std::size_t lead = text[0] == '-' ? 1 : 0;
    if (lead >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[lead])) || text[lead] == '.'))
        return std::nullopt;
    float value = 0.0f;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "1.5x" parses as 1.5 but stops at the x and is refused. A
    // value outside the float range comes back as an error in ec.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string Quote(std::string_view text) { return "\"" + Attrs::Shortened(text) + "\""; }

// Copies the node and, in pre-order, at most `budget` nodes of its subtree
// (each without its children) under `into`; false when something was left out.
bool CopyBounded(const pugi::xml_node& node, pugi::xml_node into, std::size_t& budget) {
    struct Item {
        pugi::xml_node from;
        pugi::xml_node to;
    };
    // An explicit stack replaces recursion, so a deeply nested element costs no call stack while
    // an error is being reported.
    std::vector<Item> stack{{node, into}};
    bool complete = true;
    while (!stack.empty()) {
        auto [from, to] = stack.back();
        stack.pop_back();
        // This is reached only with a node still waiting, so a subtree of exactly the budget's
        // size still counts as complete.
        if (budget == 0) {
            complete = false;
            break;
        }
        --budget;
        pugi::xml_node copy = to.append_child(from.type());
        // Text, CDATA and comment nodes carry a value but no name.
        if (from.type() == pugi::node_element || from.type() == pugi::node_pi || from.type() == pugi::node_declaration)
            copy.set_name(from.name());
        copy.set_value(from.value());
        for (pugi::xml_attribute a = from.first_attribute(); a; a = a.next_attribute())
            copy.append_copy(a);
        // Children in reverse so the first is taken first.
        std::vector<pugi::xml_node> children;
        for (pugi::xml_node c = from.first_child(); c; c = c.next_sibling())
            children.push_back(c);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, copy});
    }
    return complete;
}

}  // namespace

// ---- reports

std::string Attrs::QuotedMarkup(const pugi::xml_node& node) {
    if (!node) return {};
    pugi::xml_document scratch;
    std::size_t budget = kQuotedNodes;
    const bool complete = CopyBounded(node, scratch, budget);
    std::string text = engine::OuterXml(scratch.first_child());
    if (complete && text.size() <= kQuotedBytes) return text;
    // The text may be short and still incomplete, when the node budget ran out first. Then cut
    // equals the size, nothing is removed and only the "..." is added. Otherwise cut moves back
    // from the byte limit over UTF-8 continuation bytes (10xxxxxx) to the start of a character.
    std::size_t cut = std::min(text.size(), kQuotedBytes);
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text + "...";
}

std::string Attrs::Report(std::string_view err) const {
    return std::string(err) + " " + file + "(" + QuotedMarkup(ele) + ")";
}

std::string Attrs::Shortened(std::string_view text) {
    if (text.size() <= kShownValueBytes) return std::string(text);
    // If a three-byte character fills bytes 126 to 128, byte 128 is a continuation byte, so cut
    // moves from 128 to 126 and the character is dropped whole. The "..." comes on top of the
    // limit, so a result can have 131 bytes.
    std::size_t cut = kShownValueBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    return std::string(text.substr(0, cut)) + "...";
}

void Attrs::Error(std::string_view err) const { engine::Log::Error(Report(err)); }

void Attrs::Fail(std::string_view name, std::string_view reason) const {
    // The attribute's name travels separately as well, so a caller that catches the exception need
    // not search the message for it.
    throw AttrFormatError(Report("the attribute \"" + std::string(name) + "\" " + std::string(reason)), Z(name));
}

std::string Attrs::Required(std::string_view name) const {
    const pugi::xml_attribute a = ele.attribute(Z(name).c_str());
    if (!a) Fail(name, "is missing");
    return a.value();
}

// ---- presence and text

bool Attrs::HasAttr(std::string_view name) const { return static_cast<bool>(ele.attribute(Z(name).c_str())); }

void Attrs::Remove(std::string_view name) { ele.remove_attribute(Z(name).c_str()); }

// An absent attribute is a null handle whose value() is an empty text, so absent and empty look
// alike here. HasAttr and GetStrDef tell them apart.
std::string Attrs::GetStr(std::string_view name) const { return ele.attribute(Z(name).c_str()).value(); }

std::string Attrs::GetStrDef(std::string_view name, std::string_view def) const {
    const pugi::xml_attribute a = ele.attribute(Z(name).c_str());
    return a ? std::string(a.value()) : std::string(def);
}

void Attrs::SetStr(std::string_view name, std::string_view v) {
    const std::string key = Z(name);
    pugi::xml_attribute a = ele.attribute(key.c_str());
    if (!a) a = ele.append_attribute(key.c_str());
    // pugixml copies the text into the document, so the temporary string may end with this
    // statement.
    a.set_value(Z(v).c_str());
}

void Attrs::SetStrIf(std::string_view name, std::optional<std::string_view> v, std::optional<std::string_view> def) {
    // The optionals are compared, not just their texts: an empty v against an absent def counts as
    // different and is written.
    if (v == def) return;
    SetStr(name, v.value_or(std::string_view()));
}

// ---- int32

std::int32_t Attrs::GetInt(std::string_view name) const {
    const std::string text = Required(name);
    const std::optional<std::int32_t> v = boot::ParseInt32(text);
    if (!v) Fail(name, "is not a 32-bit integer: " + Quote(text));
    return *v;
}

std::int32_t Attrs::GetIntDef(std::string_view name, std::int32_t def) const {
    // The default stands in for absence only; an attribute that is present but malformed still
    // raises in GetInt.
    return HasAttr(name) ? GetInt(name) : def;
}

void Attrs::SetInt(std::string_view name, std::int32_t v) { SetStr(name, std::to_string(v)); }

void Attrs::SetIntIf(std::string_view name, std::int32_t v, std::int32_t def) {
    if (v != def) SetInt(name, v);
}

// ---- float

std::string Attrs::FloatForm(float v) { return engine::TrimmedFixedText(static_cast<double>(v), 3); }

float Attrs::GetFloat(std::string_view name) const {
    const std::string text = Required(name);
    const std::optional<float> v = ParseFloat(text);
    if (!v) Fail(name, "is not a number: " + Quote(text));
    return *v;
}

float Attrs::GetFloatDef(std::string_view name, float def) const { return HasAttr(name) ? GetFloat(name) : def; }

void Attrs::SetFloat(std::string_view name, float v) { SetStr(name, FloatForm(v)); }

void Attrs::SetFloatIf(std::string_view name, float v, float def) {
    const float diff = std::fabs(v - def);
    // With def 1, a v of 1.00005 is skipped, while 1.0002 is written and, after rounding to three
    // decimals, appears as "1".
    if (static_cast<double>(diff) > 0.0001) SetFloat(name, v);
}

// ---- bool

bool Attrs::GetBool(std::string_view name) const {
    // GetStr is used rather than Required, so an absent attribute is logged and read as false
    // instead of raising.
    const std::string text = GetStr(name);
    const std::string_view t = boot::Trim(text);
    // Only the first argument is lowered, so the second must already be in lower case.
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
        return true;
    };
    if (same(t, "true")) return true;
    if (same(t, "false")) return false;
    Error("the attribute \"" + std::string(name) + "\" is not a boolean: " + Quote(text));
    return false;
}

bool Attrs::GetBoolDef(std::string_view name, bool def) const { return HasAttr(name) ? GetBool(name) : def; }

void Attrs::SetBool(std::string_view name, bool v) { SetStr(name, v ? "True" : "False"); }

void Attrs::SetBoolIf(std::string_view name, bool v, bool def) {
    if (v != def) SetBool(name, v);
}

// ---- vector

engine::Vec3 Attrs::GetVector3(std::string_view name) const {
    const std::string text = Required(name);
    const std::vector<std::string_view> parts = boot::Split(text, ',');
    if (parts.size() < 3) Fail(name, "is not a vector of three numbers: " + Quote(text));
    engine::Vec3 v(0.0f);
    for (int i = 0; i < 3; ++i) {
        // ParseFloat trims each part, so "0, 1.5 ,-2" reads as 0, 1.5 and -2.
        const std::optional<float> f = ParseFloat(parts[static_cast<std::size_t>(i)]);
        if (!f) Fail(name, "is not a vector of three numbers: " + Quote(text));
        v[i] = *f;
    }
    return v;
}

engine::Vec3 Attrs::GetVector3Def(std::string_view name, const engine::Vec3& def) const {
    // Tests the text, not the presence as GetFloatDef does: an attribute that is present but empty
    // gives def here, where GetFloatDef would raise. A text that is not empty must still parse.
    return GetStr(name).empty() ? def : GetVector3(name);
}

void Attrs::SetVector3(std::string_view name, const engine::Vec3& v) {
    SetStr(name, FloatForm(v.x) + "," + FloatForm(v.y) + "," + FloatForm(v.z));
}

// ---- lists

std::string Attrs::listInt2String(const std::vector<std::int32_t>& list) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(list[i]);
    }
    return out;
}

std::vector<std::int32_t> Attrs::string2listInt(std::string_view text, std::string_view name) {
    std::vector<std::int32_t> out;
    // Settled before the split, because an empty part would be refused as a bad integer, while an
    // empty text stands for a list without items.
    if (text.empty()) return out;
    for (std::string_view part : boot::Split(text, ',')) {
        const std::optional<std::int32_t> v = boot::ParseInt32(part);
        if (!v) {
            const std::string what = "is not a list of 32-bit integers: " + Quote(text);
            // This function is static and has no element to quote, so the message holds only the
            // text and, when given, the attribute's name.
            if (name.empty()) throw AttrFormatError("the text " + what, {});
            throw AttrFormatError("the attribute \"" + std::string(name) + "\" " + what, Z(name));
        }
        out.push_back(*v);
    }
    return out;
}

std::string Attrs::listString2String(const std::vector<std::string>& list) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += list[i];
    }
    return out;
}

std::vector<std::string> Attrs::string2listString(std::string_view text) {
    std::vector<std::string> out;
    // An empty list and a list of one empty item are both written as an empty text, and both read
    // back as an empty list.
    if (text.empty()) return out;
    for (std::string_view part : boot::Split(text, ','))
        out.emplace_back(part);
    return out;
}

void Attrs::SetListInt(std::string_view name, const std::vector<std::int32_t>& list) {
    SetStr(name, listInt2String(list));
}

std::vector<std::int32_t> Attrs::GetListInt(std::string_view name) const {
    const std::string text = GetStr(name);
    // The static parser knows neither file nor element, so its exception is replaced by one from
    // Fail that shows both. Fail never returns, which is why no return follows the handler.
    try {
        return string2listInt(text, name);
    } catch (const AttrFormatError&) {
        Fail(name, "is not a list of 32-bit integers: " + Quote(text));
    }
}

void Attrs::SetListString(std::string_view name, const std::vector<std::string>& list) {
    SetStr(name, listString2String(list));
}

std::vector<std::string> Attrs::GetListString(std::string_view name) const {
    return string2listString(GetStr(name));
}

}  // namespace Effector
