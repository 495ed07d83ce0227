// The table dispatcher and the generated table classes on arbitrary bytes.
//
// The first byte gives the number of segments (1 to 3); the rest is cut into
// that many equal segments and loaded as one table stream. A load may end
// with a stream failure or a repeated key; anything else (a crash, a leak, a
// failure of another kind) is a finding. Every table is reset after each
// input, so inputs do not see each other's rows.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "config/CSVProcessor.h"
#include "config/framework/KeyedList.h"
#include "config/framework/Stream.h"
#include "config/framework/TableStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t segments = data[0] % 3 + 1;
    ++data;
    --size;
    std::vector<std::unique_ptr<Config::SegmentReader>> readers;
    const std::size_t part = size / segments;
    for (std::size_t i = 0; i < segments; ++i) {
        const std::size_t begin = i * part, end = i + 1 == segments ? size : begin + part;
        readers.push_back(Config::SegmentReader::FromBytes("s" + std::to_string(i),
                                                           std::vector<std::uint8_t>(data + begin, data + end), 7));
    }
    Config::Stream stream(std::move(readers));
    try {
        EffectorCfg::CSVProcessor::Process(stream);
    } catch (const Config::StreamError&) {
    } catch (const Config::DuplicateKeyError&) {
    }
    // The collector only grows; keep the fuzzer's memory flat.
    EffectorCfg::CSVProcessor::Errors.Errors.clear();
    EffectorCfg::CSVProcessor::Errors.Warns.clear();
    Config::ResetAllTables();
    return 0;
}
