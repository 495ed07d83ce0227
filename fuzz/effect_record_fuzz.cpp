// Any bytes as an effect record file: the reader builds a record tree or
// raises one of its errors, the visitor sees the records in reading order,
// and what the tree writes reads again; after one more round the writes
// agree. A zone's negative "localYRotate" gains 360 once per write, so
// below -360 it keeps moving by whole turns (rounded to a float's step):
// those are the same angle.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/log/Log.h"
#include "engine/xml/Xml.h"
#include "fuzz/FuzzInput.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/data/Records.h"

namespace {

using namespace Effector::Data;

// Keeps the records in the order they are visited.
class Order : public AnyKindVisitor {
public:
    std::vector<const Action*> seen;

    void visitRecord(Action& r) override {
        fuzz::Require(r.children.empty());  // visited before its children are read
        seen.push_back(&r);
    }
};

void PreOrder(const Action& record, std::vector<const Action*>& out) {
    out.push_back(&record);
    for (const auto& child : record.children)
        PreOrder(*child, out);
}

std::string Written(const Action& record) {
    pugi::xml_document doc;
    record.ToXML(doc);
    return engine::XmlText(doc);
}

// Reads what the model itself wrote: that must never fail.
std::shared_ptr<Action> ReadOwn(const std::string& text) {
    pugi::xml_document doc;
    try {
        engine::ParseXml(doc, text, "written.xml");
        std::shared_ptr<Action> record = Action::FromXML(doc.document_element(), "written.xml", nullptr);
        fuzz::Require(record != nullptr);
        return record;
    } catch (const std::exception&) {
        fuzz::Require(false);
    }
    return nullptr;
}

// The same elements and attributes; "localYRotate" the same angle.
bool SameWrite(const pugi::xml_node& a, const pugi::xml_node& b) {
    if (std::string_view(a.name()) != b.name()) return false;
    pugi::xml_attribute x = a.first_attribute(), y = b.first_attribute();
    for (; x && y; x = x.next_attribute(), y = y.next_attribute()) {
        if (std::string_view(x.name()) != y.name()) return false;
        if (std::string_view(x.value()) == y.value()) continue;
        if (std::string_view(x.name()) != "localYRotate") return false;
        // Whole turns, to within the float's step at that size: far from
        // zero a float cannot gain exactly 360.
        const double diff = std::fabs(x.as_double() - y.as_double());
        const double off = std::fabs(diff - 360.0 * std::round(diff / 360.0));
        const double step = std::ldexp(std::fabs(x.as_double()) + std::fabs(y.as_double()), -22);
        if (off > std::max(0.036, step)) return false;
    }
    if (x || y) return false;
    pugi::xml_node c = a.first_child(), d = b.first_child();
    for (; c && d; c = c.next_sibling(), d = d.next_sibling())
        if (!SameWrite(c, d)) return false;
    return !c && !d;
}

bool SameWrite(const std::string& a, const std::string& b) {
    pugi::xml_document x, y;
    engine::ParseXml(x, a, "a.xml");
    engine::ParseXml(y, b, "b.xml");
    return SameWrite(x.document_element(), y.document_element());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetStderr(false);  // reports of bad values are expected here
    Effect::All.clear();
    CEffect::All.clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    pugi::xml_document doc;
    Order order;
    std::shared_ptr<Action> root;
    try {
        engine::ParseXml(doc, text, "fuzz.xml");
        root = Action::FromXML(doc.document_element(), "fuzz.xml", &order);
    } catch (const engine::XmlError&) {
        return 0;
    } catch (const Effector::AttrFormatError&) {
        return 0;
    } catch (const RecordReadError&) {
        return 0;
    }
    if (!root) {
        fuzz::Require(order.seen.empty());
        return 0;
    }
    std::vector<const Action*> tree;
    PreOrder(*root, tree);
    fuzz::Require(tree == order.seen);

    const std::string first = Written(*root);
    const std::string second = Written(*ReadOwn(first));
    const std::string third = Written(*ReadOwn(second));
    fuzz::Require(SameWrite(second, third));
    Effect::All.clear();
    CEffect::All.clear();
    return 0;
}
