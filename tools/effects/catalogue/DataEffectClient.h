#pragma once
// The client effect files below the effect directory's "client" folder, one
// record per file, keyed by the model path the root names ("modelPath",
// compared without regard to letter case). The records own their parsed
// documents. Static state, main thread only: `All` lives until the next
// LoadAll.

#include <map>
#include <memory>
#include <string>

#include <pugixml.hpp>

namespace Effector {

class DataEffectClient {
public:
    // FileName = path, then LoadXml. Raises engine::XmlError for a file that
    // cannot be read or parsed.
    explicit DataEffectClient(std::string path);

    std::string FileName;                                // The path as the listing gives it.
    std::string modelPath;                               // The root's "modelPath" ("" when absent).
    std::shared_ptr<pugi::xml_document> document;        // The parsed file.

    // Records by lower-case model path.
    static inline std::map<std::string, std::shared_ptr<DataEffectClient>> All;

    // Rebuilds `All` from every "*.xml" file in the client folder and its
    // subfolders, in ordinal order of the paths; a second file
    // for a model path already held is reported and left out. A missing
    // client folder gives an empty `All`. Raises engine::XmlError for a file
    // that cannot be read or parsed (`All` is left empty then).
    static void LoadAll();

    // Parses the file into `document` and sets `modelPath`; returns the
    // root's first child when it is an element, else none.
    pugi::xml_node LoadXml();
    // Child nodes of the root, of any kind; 0 without a document or root.
    int GetChildCount() const;
    // The root's child at `index` when it is an element; none when the
    // index is out of range or the node is no element.
    pugi::xml_node GetChild(int index) const;
};

}  // namespace Effector
