/*
 * Reads comma-separated text with a five-state machine, one character at a time, and writes rows
 * in a form that machine can read. Parse gathers characters in one cell, moves finished cells into
 * a row and finished rows into the result; whatever is pending at the end of input is settled
 * after the loop. ParseCSVText works on the parsed rows and relies on the all-empty ones being
 * gone.
 */
#include "config/framework/CSV.h"

#include <fmt/format.h>

#include "engine/io/SafePath.h"

namespace Config {

namespace {

bool AllCellsEmpty(const CSV::Row& row) {
    for (const std::string& cell : row)
        if (!cell.empty()) return false;
    return true;
}

// The space and the five characters from tab to carriage return, compared by value so that the
// locale plays no part.
bool IsNumberSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// An unsigned 16-bit decimal: surrounding white space and one sign allowed.
bool ParseUInt16(const std::string& text, std::uint16_t& out) {
    std::size_t i = 0, end = text.size();
    while (i < end && IsNumberSpace(text[i]))
        ++i;
    while (end > i && IsNumberSpace(text[end - 1]))
        --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Fails for an empty or blank text and for a lone sign.
    if (i == end) return false;
    std::uint32_t value = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
        // Checked after each digit, so the value before a step is at most 65535 and the step gives
        // at most 655359, which cannot overflow 32 bits. "65536" fails on its last digit; "00007"
        // passes as 7.
        if (value > 65535) return false;
    }
    // "-0" is accepted as 0, "-5" is not. On each failure `out` keeps its old value.
    if (negative && value != 0) return false;
    out = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace

CSV::Rows CSV::Parse(std::istream& reader) {
    return Parse(reader, true);
}

CSV::Rows CSV::Parse(std::istream& reader, bool ClearEmpty) {
    Rows result;
    Row row;
    std::string cell;
    State state = State::Start;
    // A moved-from string holds unspecified content, so it is cleared before the next cell is
    // gathered; endRow does the same for the row.
    auto endCell = [&] {
        row.push_back(std::move(cell));
        cell.clear();
    };
    auto endRow = [&] {
        result.push_back(std::move(row));
        row.clear();
    };
    // Taking characters from the buffer skips no white space and leaves the stream's own state
    // flags alone. A stream without a buffer reads as empty input.
    std::streambuf* buf = reader.rdbuf();
    for (;;) {
        const auto next = buf ? buf->sbumpc() : std::char_traits<char>::eof();
        if (next == std::char_traits<char>::eof()) break;
        const char c = std::char_traits<char>::to_char_type(next);
        switch (state) {
            case State::Start:
                if (c == Cr) {
                    cell.clear();
                    state = State::InCr;
                } else if (c == Quote) {
                    cell.clear();
                    state = State::InQuote;
                } else if (c == Comma) {
                    // An empty cell is complete at its comma, so the state stays Start: ",,x"
                    // gives two empty cells and then "x".
                    row.emplace_back();
                } else {
                    cell.assign(1, c);
                    state = State::NotInQuote;
                }
                break;
            case State::NotInQuote:
                if (c == Cr) {
                    state = State::InCr;
                } else if (c == Comma) {
                    endCell();
                    state = State::Start;
                } else {
                    cell += c;
                }
                break;
            case State::InQuote:
                if (c == Quote)
                    state = State::InQuote2;
                else
                    cell += c;
                break;
            case State::InQuote2:
                if (c == Cr) {
                    state = State::InCr;
                } else if (c == Quote) {
                    // The first quote of a pair was held back by the state change, so one quote is
                    // added here: "a""b" in the input becomes a"b.
                    cell += Quote;
                    state = State::InQuote;
                } else if (c == Comma) {
                    endCell();
                    state = State::Start;
                } else {
                    cell += c;
                    state = State::NotInQuote;
                }
                break;
            // The CR is not in the cell yet. It is dropped when LF follows and put back as data
            // otherwise, so a, CR, b stays one cell of three characters.
            case State::InCr:
                if (c == Lf) {
                    endCell();
                    endRow();
                    state = State::Start;
                } else if (c == Comma) {
                    cell += Cr;
                    endCell();
                    state = State::Start;
                } else {
                    cell += Cr;
                    cell += c;
                    state = State::NotInQuote;
                }
                break;
        }
    }
    switch (state) {
        // No LF can follow any more, so the held CR is data and the last cell ends with it.
        case State::InCr:
            cell += Cr;
            endCell();
            endRow();
            break;
        case State::Start:
            // Just after a comma the row is waiting for its last, empty cell.
            if (!row.empty()) {
                row.emplace_back();
                endRow();
            }
            break;
        // Also reached inside an open quote: the text gathered so far becomes the last cell and no
        // error is raised.
        default:
            endCell();
            endRow();
            break;
    }
    // An empty line was parsed as a row of one empty cell and ",," as three, so the filter drops
    // both.
    if (!ClearEmpty) return result;
    Rows kept;
    for (Row& r : result)
        if (!AllCellsEmpty(r)) kept.push_back(std::move(r));
    return kept;
}

void CSV::Write(const Rows& rows, std::ostream& writer) {
    if (rows.empty()) return;
    // The first row sets the width. The row number in the message below counts from 0.
    const std::size_t n = rows.front().size();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        if (row.size() != n)
            throw std::invalid_argument(fmt::format(
                "csv里每行数据个数应该相同，但这里第{}行，数据有{}个,跟第一行{},个数不符合", r, row.size(), n));
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::string& cell = row[i];
            // Tested before the comma and line-end case because only this branch doubles quotes;
            // a"b,c is written as "a""b,c".
            if (cell.find(Quote) != std::string::npos) {
                writer.put(Quote);
                for (char c : cell) {
                    if (c == Quote) writer.put(Quote);
                    writer.put(c);
                }
                writer.put(Quote);
            } else if (cell.find_first_of("\r\n,") != std::string::npos) {
                writer.put(Quote);
                writer << cell;
                writer.put(Quote);
            } else {
                writer << cell;
            }
            if (i + 1 < row.size())
                writer.put(Comma);
            else
                writer << "\r\n";
        }
    }
}

CSV::Sections CSV::ParseCSVText(std::istream& reader) {
    const Rows rows = Parse(reader);
    Sections result;
    std::map<std::uint16_t, std::string> unnamed;  // Rows before the first section.
    // Starts on the local map so that rows before the first section go through the same key checks
    // although they are discarded. Later it points into `result`, whose entries do not move when
    // others are added.
    std::map<std::uint16_t, std::string>* current = &unnamed;
    std::string currentName;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        // front() needs a cell to exist, which holds because Parse kept only rows with some
        // non-empty cell. For the same reason `r` in the messages counts kept rows from 0, not
        // lines of the text.
        const std::string& first = row.front();
        if (!first.empty() && first[0] == '#') {
            // A cell of just "#" opens a section with an empty name.
            const std::string name = first.substr(1);
            const auto [it, added] = result.try_emplace(name);
            if (!added) throw CSVError(fmt::format("row {}: section {} occurs twice", r, engine::QuotedForMessage(name)));
            current = &it->second;
            currentName = name;
            continue;
        }
        std::uint16_t key = 0;
        if (!ParseUInt16(first, key))
            throw CSVError(fmt::format("row {}: {} is not a number from 0 to 65535", r, engine::QuotedForMessage(first)));
        if (row.size() < 2) throw CSVError(fmt::format("row {}: key {} has no text", r, key));
        // Keys are compared as numbers, so "7" and "07" collide within a section. Cells after the
        // second are ignored.
        if (!current->try_emplace(key, row[1]).second)
            throw CSVError(fmt::format("row {}: key {} occurs twice in section {}", r, key,
                                       engine::QuotedForMessage(currentName)));
    }
    return result;
}

}  // namespace Config
