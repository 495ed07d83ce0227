// The table of record kinds, reading and writing record trees, and loading
// a directory of record files.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/files/FileUtils.h"
#include "engine/log/Log.h"
#include "engine/xml/Xml.h"
#include "tools/effects/codec/Attrs.h"
#include "tools/effects/data/RecordKinds.h"

namespace Effector::Data {
namespace {

// Gives the record types one common factory signature, so that a plain function pointer can be
// stored in the table.
template <class T>
std::shared_ptr<Action> Make() {
    return std::make_shared<T>();
}

// Pairs the element name a type declares with the factory that makes it; reading looks up the
// first and calls the second.
template <class T>
RecordKind KindOf() {
    return RecordKind{T::kName, &Make<T>};
}

const RecordKind* KindOfElement(std::string_view element) {
    for (const RecordKind& kind : RecordKinds())
        if (kind.name == element) return &kind;
    return nullptr;
}

// Refuses a tree beyond the bounds before anything of it is read. Counted
// are the elements the reader looks at: the records and the children of
// records that it reports and leaves out.
void CheckBounds(pugi::xml_node root, const std::string& file) {
    // Read recurses once per level, so the depth bound checked here also limits its use of the
    // call stack. The walk itself keeps its own stack.
    struct Item {
        pugi::xml_node node;
        int depth;
    };
    std::vector<Item> stack{{root, 1}};
    int count = 1;
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        // Read reports an unknown element and does not enter it, so its children are not counted
        // either.
        if (!KindOfElement(item.node.name())) continue;
        for (pugi::xml_node child = item.node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            // The root is already counted as 1, so a tree of exactly kMaxRecords elements passes
            // and the next element raises.
            if (++count > Action::kMaxRecords)
                throw RecordReadError(file + ": a record tree may hold at most " +
                                      std::to_string(Action::kMaxRecords) + " elements");
            if (item.depth + 1 > Action::kMaxDepth)
                throw RecordReadError(file + ": records nested deeper than " + std::to_string(Action::kMaxDepth));
            stack.push_back({child, item.depth + 1});
        }
    }
}

// The first record read under a key keeps it.
void Register(const std::shared_ptr<Action>& record) {
    // Only these two types are kept in a map; other records live just in their parent's children.
    // A duplicate is logged and stays out of the map, but Read still returns it as part of its
    // tree.
    if (auto effect = std::dynamic_pointer_cast<Effect>(record)) {
        if (!Effect::All.try_emplace(effect->effectBuffTemplateId, effect).second)
            engine::Log::Error("duplicate effectBuffTemplateId=" + std::to_string(effect->effectBuffTemplateId));
    } else if (auto client = std::dynamic_pointer_cast<CEffect>(record)) {
        if (!CEffect::All.try_emplace(client->modelPath, client).second)
            engine::Log::Error("duplicate modelPath=" + ForMessage(client->modelPath));
    }
}

std::shared_ptr<Action> Read(pugi::xml_node element, const std::string& file, Visitor* visitor) {
    Attrs attrs(element, file);
    const RecordKind* kind = KindOfElement(element.name());
    if (!kind) {
        attrs.Error(ForMessage(std::string(kClassPrefix) + element.name()) + " not found");
        return nullptr;
    }
    std::shared_ptr<Action> record = kind->make();
    // For a timed record "time" is required, while a missing "duration" reads as 0, matching
    // ToXML, which leaves out a duration that is not positive.
    if (record->hasTime()) {
        record->time = attrs.GetFloat("time");
        record->duration = attrs.GetFloatDef("duration", 0.0f);
    }
    record->Unmarshal(attrs);
    // Comes after Unmarshal because the map key is one of the record's own fields.
    Register(record);
    // The visitor sees a parent before its children, and at this moment the record's children list
    // has not been filled from the file.
    if (visitor) record->accept(*visitor);
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        // An unknown child gives a null pointer and is dropped, while its siblings are still read.
        if (std::shared_ptr<Action> c = Read(child, file, visitor)) record->children.push_back(std::move(c));
    }
    return record;
}

// Every "*.xml" file below the directory, by path in ordinal order (so the
// same duplicate wins on every machine). Links to directories are not
// followed.
std::vector<std::string> RecordFiles(const std::string& directory) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    fs::recursive_directory_iterator it(directory, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, which speaks for the listing: an entry whose type cannot be
        // determined is skipped and the walk goes on.
        std::error_code typeEc;
        if (it->is_regular_file(typeEc) && FileUtils::MatchesWildcard(it->path().filename().string(), "*.xml"))
            files.push_back(it->path().string());
    }
    // A directory that is missing or cannot be opened also ends up here, since the iterator's
    // constructor sets ec.
    if (ec) throw RecordReadError(directory + ": cannot list the record files: " + ec.message());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

const std::vector<RecordKind>& RecordKinds() {
    // Built on the first call and never changed, so the pointers KindOfElement hands out stay
    // valid. A record type missing from this list is reported as not found when a file uses it.
    static const std::vector<RecordKind> kinds = {
        KindOf<Anim>(),       KindOf<Audio>(),       KindOf<AudioRate>(),  KindOf<CAnim>(),
        KindOf<CEffect>(),    KindOf<CameraRoundShake>(), KindOf<CameraShake>(), KindOf<CanAct>(),
        KindOf<CanMove>(),    KindOf<ChangePriority>(), KindOf<Effect>(),  KindOf<Hit>(),
        KindOf<HitHint>(),    KindOf<Locomotion>(),  KindOf<Missile>(),    KindOf<Sfx>(),
        KindOf<SfxBind>(),    KindOf<hitzone>(),     KindOf<zone>(),
    };
    return kinds;
}

const RecordKind* FindRecordKind(std::string_view className) {
    // The prefix is required: a bare element name gives nullptr here, although KindOfElement would
    // find it.
    if (!className.starts_with(kClassPrefix)) return nullptr;
    return KindOfElement(className.substr(kClassPrefix.size()));
}

std::string ForMessage(std::string_view text) {
    if (text.size() <= kShownBytes) return std::string(text);
    // Steps back to the start of a character, so the message never ends in half a UTF-8 sequence
    // before the dots.
    std::size_t cut = kShownBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

pugi::xml_node Action::ToXML(pugi::xml_node into) const {
    pugi::xml_node e = into.append_child(std::string(kind()).c_str());
    // The file name is empty because the element is being written and comes from no file.
    Attrs attrs(e, "");
    if (hasTime()) {
        attrs.SetFloat("time", time);
        if (duration > 0.0f) attrs.SetFloat("duration", duration);
    }
    Marshal(attrs);
    for (const std::shared_ptr<Action>& child : children)
        if (child) child->ToXML(e);
    return e;
}

std::shared_ptr<Action> Action::FromXML(pugi::xml_node element, const std::string& file, Visitor* visitor) {
    // Must come before Read, which registers records as it goes: a tree beyond the bounds is
    // refused before it leaves anything in the maps.
    CheckBounds(element, file);
    return Read(element, file, visitor);
}

void Effect::LoadAll(const std::string& directory, Visitor* visitor) {
    // Both maps are emptied because files of one directory can fill either. If a later file
    // raises, the records registered up to then remain.
    Effect::All.clear();
    CEffect::All.clear();
    for (const std::string& path : RecordFiles(directory)) {
        engine::Log::Info(path);
        // Lives for one file only, so element handles passed to the reader must not be kept beyond
        // this pass.
        pugi::xml_document document;
        engine::LoadXmlFile(document, path);
        const pugi::xml_node root = document.document_element();
        if (!root) throw engine::XmlError(path + ": the document has no root element");
        // The returned tree is not stored here: it survives through the entries Register made, or
        // through whatever the visitor keeps.
        Action::FromXML(root, path, visitor);
    }
}

}  // namespace Effector::Data
