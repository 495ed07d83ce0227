#pragma once
// Shared by the table tests: streams over hand-written segments, load
// problems as the texts LoadError::ToString gives them, and a row writer
// that spells out the expected row text beside the bytes.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/fixtures/StreamWriter.h"
#include "config/framework/LoadErrors.h"
#include "config/framework/Stream.h"

namespace tabletest {

using Bytes = std::vector<std::uint8_t>;

inline std::unique_ptr<Config::Stream> StreamOver(std::vector<Bytes> segments) {
    std::vector<std::unique_ptr<Config::SegmentReader>> readers;
    for (std::size_t i = 0; i < segments.size(); ++i)
        readers.push_back(
            Config::SegmentReader::FromBytes("seg" + std::to_string(i), std::move(segments[i])));
    return std::make_unique<Config::Stream>(std::move(readers));
}

inline std::unique_ptr<Config::Stream> StreamOver(Config::Fixtures::StreamWriter& w) {
    return StreamOver({w.Take()});
}

// Loads a table of (Id, Name) rows, the shape of the kind and type tables.
template <class T>
void LoadNamed(Config::LoadErrors& errors, const std::vector<std::pair<std::int32_t, std::string>>& rows) {
    Config::Fixtures::StreamWriter w;
    w.Int32(static_cast<std::int32_t>(rows.size()));
    for (const auto& [id, name] : rows)
        w.Int32(id).String(name);
    T::Initialize(*StreamOver(w), errors);
}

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

// Writes one row's columns and, beside them, the row text as the table
// classes must print it, both by hand from the column list of the table.
class RowBuilder {
public:
    explicit RowBuilder(Config::Fixtures::StreamWriter& w) : w_(w) {}

    RowBuilder& I(std::int32_t v) {
        w_.Int32(v);
        return Add(std::to_string(v));
    }
    RowBuilder& S(const std::string& v) {
        w_.String(v);
        return Add(v);
    }
    RowBuilder& B(bool v) {
        w_.Bool(v);
        return Add(v ? "True" : "False");
    }
    // A float and the text it must print as.
    RowBuilder& F(float v, const std::string& text) {
        w_.Single(v);
        return Add(text);
    }
    RowBuilder& IL(const std::vector<std::int32_t>& items) {
        w_.Int32List(items);
        std::string text;
        for (std::int32_t v : items)
            text += (text.empty() ? "" : ", ") + std::to_string(v);
        return Add("[" + text + "]");
    }
    RowBuilder& BL(const std::vector<bool>& items) {
        w_.Int32(static_cast<std::int32_t>(items.size()));
        std::string text;
        for (bool v : items) {
            w_.Bool(v);
            text += std::string(text.empty() ? "" : ", ") + (v ? "True" : "False");
        }
        return Add("[" + text + "]");
    }
    // Floats and the text of the whole list.
    RowBuilder& FL(const std::vector<float>& items, const std::string& text) {
        w_.Int32(static_cast<std::int32_t>(items.size()));
        for (float v : items)
            w_.Single(v);
        return Add(text);
    }
    RowBuilder& SL(const std::vector<std::string>& items) {
        w_.Int32(static_cast<std::int32_t>(items.size()));
        std::string text;
        for (const std::string& v : items) {
            w_.String(v);
            text += (text.empty() ? "" : ", ") + v;
        }
        return Add("[" + text + "]");
    }
    // A nested record in place: `fill` writes its columns on a builder of
    // its own; the record prints as its own row text.
    template <class F>
    RowBuilder& Rec(F&& fill) {
        RowBuilder inner(w_);
        fill(inner);
        return Add(inner.Text());
    }
    // A list of `count` nested records, `fill(builder, i)` writing each.
    template <class F>
    RowBuilder& RecList(std::int32_t count, F&& fill) {
        w_.Int32(count);
        std::string text;
        for (std::int32_t i = 0; i < count; ++i) {
            RowBuilder inner(w_);
            fill(inner, i);
            text += (text.empty() ? "" : ", ") + inner.Text();
        }
        return Add("[" + text + "]");
    }
    // A list count of zero or less and no items: an empty list.
    RowBuilder& EmptyList(std::int32_t count) {
        w_.Int32(count);
        return Add("[]");
    }

    // A column whose bytes the caller wrote itself, and its text.
    RowBuilder& Written(const std::string& text) { return Add(text); }

    std::string Text() const { return "(" + text_ + ")"; }
    std::size_t Columns() const { return columns_; }

private:
    RowBuilder& Add(const std::string& text) {
        text_ += (columns_++ ? "," : "") + text;
        return *this;
    }

    Config::Fixtures::StreamWriter& w_;  // Where the bytes go.
    std::string text_;                   // The columns' texts so far, joined.
    std::size_t columns_ = 0;            // Columns written.
};

}  // namespace tabletest
