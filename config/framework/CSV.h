#pragma once
// Comma-separated text as rows of string cells: a character-level reader, a
// writer, a reader of numbered text sections and the list text of table
// rows. No state between calls.
//
// The reader and writer work on the caller's stream of characters; only
// the ASCII comma, double quote, CR and LF mean anything, so UTF-8 text (and
// any encoding whose multi-byte forms avoid those bytes) passes through
// unchanged. The caller owns, flushes and closes its streams.
//
// Reading in short: only CR immediately followed by LF, outside quotes, ends
// a row; a bare LF is data; a CR not followed by LF stays in the cell; two
// quotes inside a quoted cell stand for one; text after a closing quote
// continues the cell unquoted; a quote inside an unquoted cell is data.

#include <cstdint>
#include <istream>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/framework/ValueText.h"

namespace Config {

// A section text that ParseCSVText cannot take; the message says where.
class CSVError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CSV {
public:
    static constexpr char Comma = 44;
    static constexpr char Quote = 34;
    static constexpr char Cr = 13;
    static constexpr char Lf = 10;

    enum class State : std::int32_t {
        Start = 0,       // At the start of a cell.
        NotInQuote = 1,  // Inside an unquoted cell.
        InQuote = 2,     // Inside a quoted cell.
        InQuote2 = 3,    // A quote seen inside a quoted cell.
        InCr = 4,        // A CR seen outside quotes.
    };

    using Row = std::vector<std::string>;
    using Rows = std::vector<Row>;
    using Sections = std::map<std::string, std::map<std::uint16_t, std::string>>;

    // Every row of the input except those whose cells are all empty.
    static Rows Parse(std::istream& reader);
    // Every row of the input; rows whose cells are all empty are dropped
    // only when ClearEmpty is true.
    static Rows Parse(std::istream& reader, bool ClearEmpty);

    // Every row must have the first row's cell count; a row that differs
    // raises std::invalid_argument after the rows before it were written.
    // Cells with a quote are quoted with their quotes doubled, cells with a
    // comma, CR or LF are quoted, rows end with CR LF.
    static void Write(const Rows& rows, std::ostream& writer);

    // Sections: a row whose first cell starts with "#" opens the section
    // named by the rest of that cell; other rows add their second cell under
    // the key in their first (0 to 65535). Rows before the first section are
    // read and dropped. Raises CSVError on a repeated section name, a key
    // repeated within a section, a row of one cell or a key that is not a
    // number from 0 to 65535.
    static Sections ParseCSVText(std::istream& reader);

    // The text of a list column: "[" + the items' texts joined by ", " + "]".
    template <class T>
    static std::string ToString(const std::vector<T>& list) {
        return ListText(list);
    }
};

}  // namespace Config
