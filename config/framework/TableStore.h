#pragma once
// The static state behind one generated table class: the keyed list `all`
// of the last load, the named rows, and every row any load has read.
//
// Rows stay where they were made: a load replaces `all` but keeps the rows
// of earlier loads alive, because named rows, reference properties of other
// tables and callers may still point at them (they are released only by
// ResetAllTables). References are therefore plain pointers. Rows are made
// in blocks, and the index packs the text of string keys into one buffer of
// its own: no allocation per row either way.
//
// A table no load has filled behaves as an empty one: Get finds nothing,
// All is empty and Resolve has no rows to visit.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "config/framework/KeyedList.h"
#include "config/framework/NamedRows.h"
#include "config/framework/RowMap.h"
#include "config/framework/Stream.h"
#include "config/framework/ValueText.h"

namespace Config {

template <class Row>
const std::vector<const Row*>& EmptyRows() {
    static const std::vector<const Row*> empty;
    return empty;
}

// One index of a table's rows by key: `all`, or a second index by another
// column (GetById). Rows are listed in the order they were added.
template <class Key, class Row>
class RowIndex {
public:
    // A load begins: a new, empty index.
    void Begin() {
        map_ = RowMap<Key, Row>();
        rows_ = std::vector<const Row*>();
        begun_ = true;
    }
    // Room for n rows, made once instead of by repeated growth and rehashing.
    void Reserve(std::size_t n) {
        map_.reserve(n);
        rows_.reserve(n);
    }
    // A key added twice raises DuplicateKeyError and changes nothing.
    void Add(const Key& key, const Row* row) {
        rows_.push_back(row);
        if (!map_.Insert(key, row)) {
            rows_.pop_back();
            throw DuplicateKeyError("An item with the same key has already been added. Key: " + ValueText(key));
        }
    }
    const Row* Get(const Key& key) const { return map_.Find(key); }
    const std::vector<const Row*>& All() const { return begun_ ? rows_ : EmptyRows<Row>(); }
    bool Begun() const { return begun_; }  // False before the first load.
    void Reset() {
        map_ = RowMap<Key, Row>();
        rows_ = std::vector<const Row*>();
        begun_ = false;
    }

private:
    RowMap<Key, Row> map_;         // Key to row.
    std::vector<const Row*> rows_;  // In the order they were added.
    bool begun_ = false;            // A load has begun since the last reset.
};

// Rows made in blocks that never move, so a row's address holds for the
// life of the store. A block's size comes from the row count the load
// announced (capped, since the count is outside input) or else grows from a
// few rows; large rows thus share one allocation instead of one each.
template <class Row>
class RowBlocks {
public:
    static constexpr std::size_t kMaxBlockBytes = 1u << 20;  // Largest block made at once.
    static constexpr std::size_t kMaxBlockRows = std::max<std::size_t>(1, kMaxBlockBytes / sizeof(Row));

    RowBlocks() = default;
    RowBlocks(const RowBlocks&) = delete;
    RowBlocks& operator=(const RowBlocks&) = delete;
    ~RowBlocks() { clear(); }

    // The next block holds at least n rows (within the cap), when one is needed.
    void Expect(std::size_t n) {
        const std::size_t left = blocks_.empty() ? 0 : blocks_.back().capacity - blocks_.back().used;
        if (n > left) next_ = std::min(n - left, kMaxBlockRows);
    }
    Row* emplace_back() {
        if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) Grow();
        Block& b = blocks_.back();
        Row* row = ::new (static_cast<void*>(b.rows + b.used)) Row();
        ++b.used;
        return row;
    }
    void clear() {
        for (Block& b : blocks_) {
            std::destroy_n(b.rows, b.used);
            std::allocator<Row>().deallocate(b.rows, b.capacity);
        }
        blocks_.clear();
        next_ = 0;
    }

private:
    struct Block {
        Row* rows;             // Room for capacity rows.
        std::size_t capacity;  // Rows the block holds.
        std::size_t used;      // Rows made so far, from the front.
    };
    void Grow() {
        std::size_t n = next_;
        if (n == 0) n = blocks_.empty() ? 8 : std::min(blocks_.back().capacity * 2, kMaxBlockRows);
        next_ = 0;
        Row* rows = std::allocator<Row>().allocate(n);
        try {
            blocks_.push_back(Block{rows, n, 0});
        } catch (...) {
            std::allocator<Row>().deallocate(rows, n);
            throw;
        }
    }

    std::vector<Block> blocks_;  // In the order they were made.
    std::size_t next_ = 0;       // Rows of the next block, when announced.
};

template <class Row, class Key>
class TableStore {
public:
    // How `all` is given the key: a string key as a view of the row's column.
    using StoredKey = std::conditional_t<std::is_same_v<Key, std::string>, std::string_view, Key>;

    explicit TableStore(std::span<const char* const> names = {}) : named_(names) {}

    // A load begins: a new, empty `all`.
    void Begin() {
        all_.Begin();
        rows_.clear();
    }
    // Room for n rows in `all` and the row list of the current load.
    void Reserve(std::size_t n) {
        all_.Reserve(n);
        rows_.reserve(n);
        kept_.Expect(n);
    }
    // A new empty row for the current load to read into; it stays where it is.
    Row* Emplace() { return kept_.emplace_back(); }
    void Add(const Key& key, Row* row) {
        all_.Add(StoredKey(key), row);
        rows_.push_back(row);
    }
    void Bind(std::string_view rawName, const Row* row, const char* table, LoadErrors& errors) {
        named_.Bind(rawName, row, table, errors);
    }
    void ReportUnbound(const char* table, LoadErrors& errors) const { named_.ReportUnbound(table, errors); }

    const Row* Get(const Key& key) const { return all_.Get(StoredKey(key)); }
    const std::vector<const Row*>& All() const { return all_.All(); }
    const Row* Named(std::size_t i) const { return static_cast<const Row*>(named_.Get(i)); }
    // The rows of `all`, writable, for Resolve.
    const std::vector<Row*>& Rows() const { return rows_; }
    bool Loaded() const { return all_.Begun(); }

    void Reset() {
        all_.Reset();
        rows_.clear();
        named_.Clear();
        kept_.clear();
    }

private:
    RowIndex<StoredKey, Row> all_;  // The last load's rows by key.
    std::vector<Row*> rows_;        // The same rows, in stream order.
    NamedRows named_;               // Bound by name; kept across loads.
    RowBlocks<Row> kept_;           // Every row of every load since the last reset.
};

// Reads a table's row count and calls readRow that many times (none for a
// count of 0 or below). A repeated key's failure is raised again naming the
// table.
template <class F>
void ReadRows(Stream& os, const char* table, F&& readRow) {
    const std::int32_t count = os.ReadInt32();
    try {
        for (std::int32_t i = 0; i < count; ++i)
            readRow();
    } catch (const DuplicateKeyError& e) {
        throw DuplicateKeyError(std::string("table ") + table + ": " + e.what());
    }
}

// Rows whose room ReadRows makes from a table's row count before reading
// them. The count is outside input: past this many, the containers grow as
// rows arrive, so a forged count costs a bounded amount.
constexpr std::int32_t kRowHeadroom = 1 << 16;

// As ReadRows, but first calls reserve with the row count, capped at
// kRowHeadroom (nothing for a count of 0 or below).
template <class R, class F>
void ReadRows(Stream& os, const char* table, R&& reserve, F&& readRow) {
    const std::int32_t count = os.ReadInt32();
    if (count > 0) reserve(static_cast<std::size_t>(std::min(count, kRowHeadroom)));
    try {
        for (std::int32_t i = 0; i < count; ++i)
            readRow();
    } catch (const DuplicateKeyError& e) {
        throw DuplicateKeyError(std::string("table ") + table + ": " + e.what());
    }
}

// Every table of the schema to its state before any load, rows freed.
// For tests; nothing may still hold a row.
void ResetAllTables();

}  // namespace Config
