#pragma once
// Shared by the table tests: streams over hand-written segments, and load
// problems as the texts LoadError::ToString gives them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/fixtures/StreamWriter.h"
#include "config/framework/LoadErrors.h"
#include "config/framework/Stream.h"

namespace tabletest {

using Bytes = std::vector<std::uint8_t>;

inline std::unique_ptr<Config::Stream> StreamOver(std::vector<Bytes> segments) {
    std::vector<std::unique_ptr<Config::SegmentReader>> readers;
    for (std::size_t i = 0; i < segments.size(); ++i)
        readers.push_back(Config::SegmentReader::FromBytes("seg" + std::to_string(i), std::move(segments[i])));
    return std::make_unique<Config::Stream>(std::move(readers));
}

inline std::unique_ptr<Config::Stream> StreamOver(Config::Fixtures::StreamWriter& w) { return StreamOver({w.Take()}); }

inline std::vector<std::string> Texts(const std::vector<Config::LoadError>& problems) {
    std::vector<std::string> out;
    for (const auto& p : problems)
        out.push_back(p.ToString());
    return out;
}

// Bytes left in the current segment: reads them one by one.
inline std::size_t BytesLeft(Config::Stream& s) {
    std::size_t n = 0;
    try {
        for (;;) {
            s.ReadBool();
            ++n;
        }
    } catch (const Config::EndOfStreamError&) {
    }
    return n;
}

}  // namespace tabletest
