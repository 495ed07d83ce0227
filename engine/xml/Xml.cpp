/*
 * Loads XML into pugixml documents under fixed limits on size and depth, and writes documents and
 * nodes back as UTF-8 text. LoadXmlFile reads the bytes and hands them to ParseXml, which does the
 * parsing and the depth check; failures are thrown as XmlError with the file or source name in
 * front.
 */
#include "engine/xml/Xml.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace engine {
namespace {

// pugixml's parser is iterative, but callers walk trees recursively, so the
// depth is checked once here with an explicit stack.
int MaxDepth(const pugi::xml_node& root) {
    // The document counts as 0 and its root element as 1.
    int deepest = 0;
    std::vector<std::pair<pugi::xml_node, int>> stack{{root, 0}};
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        if (depth > deepest) deepest = depth;
        // One element past the limit settles the answer, so the result is then kMaxDepth + 1
        // rather than the true depth.
        if (depth > XmlLimits::kMaxDepth) break;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) stack.emplace_back(child, depth + 1);
    }
    return deepest;
}

}  // namespace

// A text over the size limit throws before the document is touched; later failures leave it empty,
// not half filled.
void ParseXml(pugi::xml_document& document, std::string_view text, std::string_view name) {
    if (text.size() > XmlLimits::kMaxBytes)
        throw XmlError(std::string(name) + ": larger than " + std::to_string(XmlLimits::kMaxBytes) + " bytes");
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // No parse_doctype: the declaration is skipped, never interpreted.
    const unsigned options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute | pugi::parse_eol;
    // pugixml copies the buffer, so text need not outlive this call.
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    // A document without any element is well-formed enough: callers decide
    // what a missing root means.
    if (!result && result.status != pugi::status_no_document_element) {
        document.reset();
        throw XmlError(std::string(name) + ": " + result.description() + " at byte " +
                       std::to_string(result.offset));
    }
    if (MaxDepth(document) > XmlLimits::kMaxDepth) {
        document.reset();
        throw XmlError(std::string(name) + ": elements nested deeper than " + std::to_string(XmlLimits::kMaxDepth));
    }
}

void LoadXmlFile(pugi::xml_document& document, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw XmlError(path + ": cannot open the file");
    std::string text;
    char buffer[65536];
    // The last, short read fails but still has bytes: 70000 bytes arrive as 65536 and 4464, and
    // then a count of 0 ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > XmlLimits::kMaxBytes)
            throw XmlError(path + ": larger than " + std::to_string(XmlLimits::kMaxBytes) + " bytes");
    }
    if (in.bad()) throw XmlError(path + ": cannot read the file");
    ParseXml(document, text, path);
}

// Put in front of the existing nodes, as XML allows a declaration only at the start.
void AppendXmlDeclaration(pugi::xml_document& document) {
    pugi::xml_node declaration = document.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
}

// The flag only stops pugixml from adding a declaration by itself; one present as a node is still
// written.
std::string XmlText(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "  ", pugi::format_indent | pugi::format_write_bom | pugi::format_no_declaration,
                  pugi::encoding_utf8);
    return out.str();
}

// Raw format adds no indentation or line breaks.
std::string OuterXml(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

}  // namespace engine
