/*
 * Takes a census of loaded engine objects and writes it as text. TakeReport searches twice, first
 * for active objects and then for all, and keeps from the second search only what the first did
 * not return. Feed sums each set by type and then by printed text, and WriteGroup prints the
 * largest entries of both levels. The report text and the last census live in static members that
 * each call replaces.
 */
#include "devtools/census/ResDumper.h"

#include <algorithm>
#include <unordered_set>

#include "engine/app/MemoryStats.h"
#include "engine/log/Log.h"
#include "engine/scene/ObjectCensus.h"
#include "engine/scene/Time.h"
#include "engine/text/NumberText.h"
#include "engine/text/Utf.h"

namespace ResUpdater {

namespace {

// Objects with the number of times a search returned them, in the order
// first returned.
struct Counted {
    std::vector<std::pair<engine::Object*, int>> items;
    std::unordered_map<engine::Object*, std::size_t> index;

    void Add(engine::Object* o) {
        // items.size() is read before the append, so a new object's stored index is the slot it is
        // about to fill. For a known object emplace changes nothing and the old slot's count goes
        // up.
        auto [it, fresh] = index.emplace(o, items.size());
        if (fresh)
            items.emplace_back(o, 1);
        else
            ++items[it->second].second;
    }
    bool Contains(engine::Object* o) const { return index.count(o) != 0; }
};

// Indices of the entries, largest total first, at most kTopEntries of them.
template <class Entry>
std::vector<const Entry*> Largest(const std::vector<Entry>& entries) {
    // Returns pointers into the given vector, not indices, so the vector must outlive the result
    // and must not grow meanwhile.
    std::vector<const Entry*> out;
    out.reserve(entries.size());
    for (const Entry& e : entries)
        out.push_back(&e);
    const std::size_t n = std::min(out.size(), ResDumper::kTopEntries);
    // Only the first n places are sorted, which is enough since the rest is dropped. Entries of
    // equal size come in no fixed order.
    std::partial_sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n), out.end(),
                      [](const Entry* a, const Entry* b) { return a->sumSize > b->sumSize; });
    out.resize(n);
    return out;
}

void WriteGroup(std::string& out, const char* header, const ResDumper::AllInfo& info) {
    // These totals cover the whole group, so they can exceed the sum of the lines listed below
    // them.
    out += std::string(header) + " sumSize=" + std::to_string(info.sumSize) +
           ", objCount=" + std::to_string(info.objCount) + "\n";
    for (const ResDumper::SameTypeInfo* type : Largest(info.type2infos)) {
        out += "type==" + type->type + "\tsumSize=" + std::to_string(type->sumSize) +
               "\tobjCount=" + std::to_string(type->objCount) + "\n";
        for (const ResDumper::SameObjectStrInfo* obj : Largest(type->obj2infos)) {
            std::string sizes;
            for (const auto& [size, count] : obj->size2Count)
                sizes += std::to_string(size) + "=" + std::to_string(count) + ",";
            out += "    obj=" + obj->objstr + "\tsumSize=" + std::to_string(obj->sumSize) +
                   "\tobjCount=" + std::to_string(obj->objCount) +
                   "\tobjidCount=" + std::to_string(obj->objidCount) + "\tsize2Count=" + sizes + "\n";
        }
    }
}

}  // namespace

std::string ResDumper::ObjectText(const engine::Object& object) {
    const std::string text = engine::ObjectCensus::Text(object);
    std::u16string units = engine::Utf8ToUtf16(text);
    if (units.size() <= kMaxTextUnits) return text;
    std::size_t n = kMaxTextUnits;
    // A high surrogate in the last kept place would lose its partner, so it is dropped too: a pair
    // across units 100 and 101 leaves 99 units.
    if (engine::IsHighSurrogate(units[n - 1])) --n;
    units.resize(n);
    return engine::Utf16ToUtf8(units);
}

void ResDumper::AllInfo::Feed(const engine::Object& object, int count) {
    const std::string t = engine::ObjectCensus::TypeName(object);
    auto [ti, freshType] = byType.emplace(t, type2infos.size());
    if (freshType) {
        type2infos.emplace_back();
        type2infos.back().type = t;
    }
    // The reference is taken only after the possible emplace_back, which may move the vector's
    // elements. The same order is kept for the text groups below.
    SameTypeInfo& type = type2infos[ti->second];
    const std::string s = ObjectText(object);
    const std::int64_t z = engine::ObjectCensus::RuntimeMemorySize(object);
    sumSize += z * count;
    objCount += count;
    auto [oi, freshText] = type.byText.emplace(s, type.obj2infos.size());
    if (freshText) {
        type.obj2infos.emplace_back();
        type.obj2infos.back().objstr = s;
    }
    SameObjectStrInfo& same = type.obj2infos[oi->second];
    type.sumSize += z * count;
    type.objCount += count;
    same.sumSize += z * count;
    same.objCount += count;
    // Goes up once per call whatever the count, so it equals the number of distinct objects only
    // if each object is fed once. A 64-byte object fed with count 2 adds 128 to sumSize, 2 to
    // objCount and 1 here.
    same.objidCount += 1;
    // A linear search over the distinct sizes keeps them in the order met, which is how the report
    // prints them.
    auto size = std::find_if(same.size2Count.begin(), same.size2Count.end(),
                             [z](const auto& entry) { return entry.first == z; });
    if (size == same.size2Count.end())
        same.size2Count.emplace_back(z, count);
    else
        size->second += count;
}

std::string ResDumper::TakeReport() {
    builder_.clear();
    Counted scene;
    for (engine::Object* o : engine::ObjectCensus::FindActiveObjects())
        scene.Add(o);
    Counted others;
    for (engine::Object* o : engine::ObjectCensus::FindAllObjects())
        if (!scene.Contains(o)) others.Add(o);

    AllSumInfo census;
    // The memory figures are read before feeding starts, ahead of the strings and maps built
    // there.
    census.managedUsedSize = engine::MemoryStats::managedUsedSize();
    census.managedHeapSize = engine::MemoryStats::managedHeapSize();
    census.usedHeapSize = engine::MemoryStats::usedHeapSize();
    for (const auto& [o, count] : scene.items)
        census.objectsInfo.Feed(*o, count);
    for (const auto& [o, count] : others.items)
        census.resourcesInfo.Feed(*o, count);

    builder_ += "====================== start Dump " + engine::FloatText(engine::Time::time()) +
                " managedUsedSize=" + std::to_string(census.managedUsedSize) +
                ", managedHeapSize=" + std::to_string(census.managedHeapSize) +
                ", usedHeapSize=" + std::to_string(census.usedHeapSize) + "\n";
    WriteGroup(builder_, "====== all objects", census.objectsInfo);
    WriteGroup(builder_, "====== all resources", census.resourcesInfo);
    builder_ += "====================== end Dump\n";
    // Moved last, because the lines above still read the census. Dump goes through here as well,
    // so either call replaces what Latest returns.
    latest_ = std::move(census);
    return builder_;
}

void ResDumper::Dump() {
    engine::Log::Info(TakeReport());
}

}  // namespace ResUpdater
