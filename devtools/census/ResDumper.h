#pragma once
// The object census: a developer tool that takes a census of the engine
// objects loaded at the moment of the call and logs it as one information
// message: the memory figures, then for the objects of the running scenes
// and separately for everything else loaded (assets, inactive and hidden
// objects) the ten largest types and in each the ten largest groups of
// objects that print alike. Main thread, synchronous.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class Object;
}

namespace ResUpdater {

class ResDumper {
public:
    struct SameObjectStrInfo {
        std::int64_t sumSize = 0;                              // Total size, bytes.
        int objCount = 0;                                      // Objects, with their counts.
        int objidCount = 0;                                    // Distinct objects.
        std::vector<std::pair<std::int64_t, int>> size2Count;  // Size -> count, in the order sizes were met.
        std::string objstr;                                    // The shared object text.
    };
    struct SameTypeInfo {
        std::int64_t sumSize = 0;                             // Total size, bytes.
        int objCount = 0;                                     // Objects, with their counts.
        std::vector<SameObjectStrInfo> obj2infos;             // By object text, in the order met.
        std::unordered_map<std::string, std::size_t> byText;  // Object text -> index in obj2infos.
        std::string type;                                     // The type name.
    };
    struct AllInfo {
        std::int64_t sumSize = 0;                             // Total size, bytes.
        int objCount = 0;                                     // Objects, with their counts.
        std::vector<SameTypeInfo> type2infos;                 // By type name, in the order met.
        std::unordered_map<std::string, std::size_t> byType;  // Type name -> index in type2infos.

        // Adds `count` occurrences of the object.
        void Feed(const engine::Object& object, int count);
    };
    struct AllSumInfo {
        std::int64_t managedUsedSize = 0;  // Managed memory in use.
        std::int64_t managedHeapSize = 0;  // Size of the managed heap.
        std::int64_t usedHeapSize = 0;     // The engine's used heap.
        AllInfo objectsInfo;               // Objects of the running scenes.
        AllInfo resourcesInfo;             // Everything else loaded.
    };

    static constexpr std::size_t kTopEntries = 10;     // Types per group, texts per type.
    static constexpr std::size_t kMaxTextUnits = 100;  // Object texts are cut to this many UTF-16 units.

    // Takes the census and logs the report.
    static void Dump();
    // Takes the census and returns the report without logging it.
    static std::string TakeReport();
    // The census of the last Dump (no operation reads it; kept for tools).
    static const std::optional<AllSumInfo>& Latest() { return latest_; }

    // The object's printed form, cut to kMaxTextUnits UTF-16 units (never
    // inside a surrogate pair).
    static std::string ObjectText(const engine::Object& object);

private:
    static inline std::string builder_;               // Report lines of the last call.
    static inline std::optional<AllSumInfo> latest_;  // Census of the last call.
};

}  // namespace ResUpdater
