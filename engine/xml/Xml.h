#pragma once
// XML documents on pugixml, with the settings every tool file here shares.
//
// Parsing never processes a document type declaration (it is skipped, so
// entities it declares are never expanded) and resolves only the five
// predefined entities and character references; an unknown reference stays
// as literal text. The input is bounded in size and element depth.
//
// Saving writes a UTF-8 byte-order mark, the document's own declaration
// when it has one (AppendXmlDeclaration adds
// <?xml version="1.0" encoding="UTF-8" standalone="yes"?>; none is added
// otherwise), one element per line and two spaces of indentation per level.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace engine {

// A document that cannot be read; the message says where and why.
class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct XmlLimits {
    static constexpr std::size_t kMaxBytes = 64u << 20;  // Whole document.
    static constexpr int kMaxDepth = 256;                // Nesting of elements.
};

// Parses the text (a leading byte-order mark is dropped). `name` names the
// source in error messages. A text without any element gives a document
// without one. Throws XmlError.
void ParseXml(pugi::xml_document& document, std::string_view text, std::string_view name);
// Reads the file (at most XmlLimits::kMaxBytes) and parses it. Throws XmlError.
void LoadXmlFile(pugi::xml_document& document, const std::string& path);

// Adds the standalone UTF-8 declaration as the document's first node.
void AppendXmlDeclaration(pugi::xml_document& document);
// The saved form of the document: byte-order mark, its declaration if any,
// two-space indentation.
std::string XmlText(const pugi::xml_document& document);
// The node and its subtree as unindented markup, for error messages.
std::string OuterXml(const pugi::xml_node& node);

}  // namespace engine
