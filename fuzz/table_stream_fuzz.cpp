// The table stream and the CSV reader on arbitrary bytes.
//
// First byte even: a table stream. The second byte gives the number of
// segments (1 to 4), the third the chunk size the segments are handed out
// in (0: whole); the rest is cut into that many equal segments. Each table
// name ReadCfg returns is followed by a row count and rows of every value
// kind, as a table class would read them.
//
// First byte odd: CSV text. Both parse forms and the section reader run on
// it; rows of equal width are written and must read back unchanged.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "config/framework/CSV.h"
#include "config/framework/Stream.h"

namespace {

void TableStream(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return;
    const std::size_t segments = data[0] % 4 + 1;
    const std::size_t chunk = data[1];
    data += 2;
    size -= 2;
    std::vector<std::unique_ptr<Config::SegmentReader>> readers;
    const std::size_t part = size / segments;
    for (std::size_t i = 0; i < segments; ++i) {
        const std::size_t begin = i * part, end = i + 1 == segments ? size : begin + part;
        readers.push_back(Config::SegmentReader::FromBytes("s" + std::to_string(i),
                                                           std::vector<std::uint8_t>(data + begin, data + end), chunk));
    }
    Config::Stream s(std::move(readers));
    try {
        for (int tables = 0; tables < 64; ++tables) {
            const auto name = s.ReadCfg();
            if (!name) {
                if (s.ReadCfg()) std::abort();  // exhausted stays exhausted
                return;
            }
            const std::int32_t rows = std::min(s.ReadInt32(), 256);
            for (std::int32_t r = 0; r < rows; ++r) {
                s.ReadInt32();
                s.ReadString();
                s.ReadSingle();
                s.ReadBool();
                s.ReadInt64();
                s.ReadList([&] { return s.ReadString(); });
                Config::KeyedList<std::int32_t, float> map;
                s.ReadMap(map, [&] { return s.ReadInt32(); }, [&] { return s.ReadSingle(); });
            }
        }
    } catch (const Config::StreamError&) {
    } catch (const Config::DuplicateKeyError&) {
    }
}

void CsvText(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream all(text);
    const Config::CSV::Rows rows = Config::CSV::Parse(all, false);
    std::istringstream kept(text);
    const Config::CSV::Rows nonEmpty = Config::CSV::Parse(kept);
    if (nonEmpty.size() > rows.size()) std::abort();
    for (const auto& row : rows)
        if (row.empty()) std::abort();  // every row has a cell
    std::istringstream sections(text);
    try {
        Config::CSV::ParseCSVText(sections);
    } catch (const Config::CSVError&) {
    }
    if (rows.empty()) return;
    const bool even = std::all_of(rows.begin(), rows.end(), [&](const auto& r) { return r.size() == rows[0].size(); });
    std::ostringstream out;
    try {
        Config::CSV::Write(rows, out);
    } catch (const std::invalid_argument&) {
        if (even) std::abort();
        return;
    }
    std::istringstream back(out.str());
    if (Config::CSV::Parse(back, false) != rows) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] % 2 == 0)
        TableStream(data + 1, size - 1);
    else
        CsvText(data + 1, size - 1);
    return 0;
}
