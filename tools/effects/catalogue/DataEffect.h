#pragma once
// The effect files of the effect directory (Settings::effectXmlDir), one
// record per "{id}_{name}.xml". The id and the name come from the file name
// alone when the directory is listed; the root's attributes are read when the
// effect is opened (LoadXml). Static state, main thread only: `All` lives
// until the next LoadAll.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

namespace Effector {

// The catalogue cannot be built: a folder it needs is missing, or a file
// name holds an id beyond the int32 range. The message names the path.
class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataEffect {
public:
    // Effect records by id, in the order they were added.
    class Registry {
    public:
        // Adds the record under its id; false (nothing added) when the id is taken.
        bool Add(std::shared_ptr<DataEffect> effect);
        // The record of the id, or none.
        std::shared_ptr<DataEffect> Find(std::int32_t id) const;
        bool Contains(std::int32_t id) const { return byId_.count(id) != 0; }
        const std::vector<std::shared_ptr<DataEffect>>& InOrder() const { return ordered_; }
        std::size_t size() const { return ordered_.size(); }
        void clear();

    private:
        std::vector<std::shared_ptr<DataEffect>> ordered_;
        std::unordered_map<std::int32_t, std::size_t> byId_;
    };

    // Takes the id and the name from the file name of `path`
    // ("1001_fire_big.xml": 1001 and "fire_big"); a name that does not
    // match keeps id 0 and no name. Raises CatalogueError for an id
    // beyond the int32 range.
    explicit DataEffect(std::string path);

    std::string FileName;                // The path as the directory listing gives it.
    std::int32_t effectId = 0;           // The effect buff template id.
    std::string effectBuffTemplateName;  // The template name.

    static inline Registry All;

    // Rebuilds `All` from the "*.xml" files directly in the effect
    // directory, in ordinal order of their names; a second file with a taken
    // id is reported and left out. Raises CatalogueError when the effect
    // directory is missing or a file name's id is out of range (`All` is
    // left empty then).
    static void LoadAll();

    // Reads the effect file: the root's "effectId" (required) and
    // "effectBuffTemplateName" ("" when absent) into this record; returns
    // the root's first element child (comments and processing instructions
    // before it are skipped), or none. The document stays with the record
    // until the next LoadXml. Raises engine::XmlError for a file that cannot
    // be read or parsed, EffectReadError for a document without a root
    // element, AttrFormatError for a missing or bad "effectId".
    pugi::xml_node LoadXml();
    // The document the last LoadXml read (empty before).
    const pugi::xml_document& Document() const { return *document_; }

private:
    std::shared_ptr<pugi::xml_document> document_ = std::make_shared<pugi::xml_document>();
};

}  // namespace Effector
