// Any bytes as an HTTP response handed to the fetcher's own handlers: header
// lines (status lines of redirects and interim answers included) and body
// chunks against a body cap. libcurl parses the status line and follows
// redirects; what it hands over is ours to keep within bounds.
//
// Input: cap (2 bytes), status (2 bytes), transfer ok (1), chunk size (1),
// then the header block up to its empty line, then the body.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "engine/net/UrlFetch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    const std::uint64_t cap = in.IntInRange<std::uint32_t>(1, 65535);
    const long status = in.IntInRange<std::uint32_t>(0, 999);
    const bool transferOk = in.Bool();
    const std::size_t chunkSize = 1 + in.Byte() % 97;
    const std::string rest = in.RemainingText();

    std::size_t end = rest.find("\r\n\r\n");
    end = end == std::string::npos ? rest.size() : end + 4;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < end;) {
        std::size_t lf = rest.find('\n', at);
        lf = lf == std::string::npos || lf >= end ? end : lf + 1;
        lines.push_back(rest.substr(at, lf - at));
        at = lf;
    }
    std::vector<std::string> chunks;
    for (std::size_t at = end; at < rest.size(); at += chunkSize)
        chunks.push_back(rest.substr(at, chunkSize));

    const engine::UrlFetchHandle r = engine::UrlFetch::Replay(lines, chunks, status, transferOk, cap);
    fuzz::Require(r->isDone());
    fuzz::Require(r->bytes().size() <= cap);
    const bool overCap = r->error() == "the body is larger than " + std::to_string(cap) + " bytes";
    if (overCap) fuzz::Require(r->bytes().empty());
    if (r->error().empty()) {
        fuzz::Require(transferOk && status < 400);
        fuzz::Require(r->downloadedBytes() == r->bytes().size());
        fuzz::Require(r->totalBytes() && *r->totalBytes() == r->bytes().size());
        fuzz::Require(r->progress() == 1.0f);
    }
    for (const auto& [name, value] : r->headers()) {
        fuzz::Require(!name.empty());
        fuzz::Require(value.empty() || (value.back() != '\r' && value.back() != '\n'));
        (void)r->GetResponseHeader(name);
    }
    return 0;
}
