// Script packages: the whole-file parse and the first-use inflate of every
// entry. A parse either fails with PackageParseError or gives entries whose
// names and data fit in the input; an inflate either fails with
// InflateError or gives exactly the stated size. Written packages of the
// parsed names parse back to the same modules.

#include "boot/scripts/ScriptPackage.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    constexpr std::int64_t kMaxModule = 1 << 20;  // keeps inflation small
    const ScriptPackage::Key key = ScriptPackage::EncryptSeed();
    std::vector<ScriptPackage::Entry> entries;
    try {
        entries = ScriptPackage::Parse(std::span<const std::uint8_t>(data, size), key, kMaxModule);
    } catch (const ScriptPackage::PackageParseError&) {
        return 0;
    }
    std::size_t used = 4;
    std::vector<ScriptPackage::Source> sources;
    for (const auto& e : entries) {
        used += e.name.size() + e.data.size() + 9;
        fuzz::Require(e.originalSize >= 0 && e.originalSize <= kMaxModule);
        try {
            const auto text = ScriptPackage::Inflate(e.data, e.originalSize);
            fuzz::Require(text.size() == static_cast<std::size_t>(e.originalSize));
            sources.push_back({e.name, std::string(text.begin(), text.end())});
        } catch (const ScriptPackage::InflateError&) {
        }
    }
    fuzz::Require(used <= size);
    const auto written = ScriptPackage::Write(sources, key);
    const auto again = ScriptPackage::Parse(written, key, kMaxModule);
    fuzz::Require(again.size() == sources.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        fuzz::Require(again[i].name == sources[i].name);
        const auto text = ScriptPackage::Inflate(again[i].data, again[i].originalSize);
        fuzz::Require(std::string(text.begin(), text.end()) == sources[i].text);
    }
    return 0;
}
