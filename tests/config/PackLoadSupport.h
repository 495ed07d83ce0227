#pragma once
// Loading a synthesised pack in the tests: through the dispatcher, or through
// the tables of the models themselves, each returning the problems it added.

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "config/CSVProcessor.h"
#include "config/fixtures/PackSynth.h"
#include "config/fixtures/PatternModels.h"
#include "config/fixtures/TableModels.h"
#include "config/framework/TableStore.h"
#include "tests/config/TableTestSupport.h"

namespace tabletest {

// What one load added to a problem collector.
struct Added {
    std::vector<std::string> errors;    // Errors, as texts.
    std::vector<std::string> warnings;  // Warnings, as texts.
};

inline Added Since(const Config::LoadErrors& all, std::size_t errors, std::size_t warnings) {
    Added out;
    for (std::size_t i = errors; i < all.Errors.size(); ++i)
        out.errors.push_back(all.Errors[i].ToString());
    for (std::size_t i = warnings; i < all.Warns.size(); ++i)
        out.warnings.push_back(all.Warns[i].ToString());
    return out;
}

// The pack through the dispatcher, as one stream over its segments.
inline Added Dispatch(const Config::Fixtures::SynthPack& pack) {
    using EffectorCfg::CSVProcessor;
    const std::size_t e = CSVProcessor::Errors.Errors.size(), w = CSVProcessor::Errors.Warns.size();
    auto stream = StreamOver(pack.SegmentBytes());
    CSVProcessor::Process(*stream);
    return Since(CSVProcessor::Errors, e, w);
}

// The pack through the tables of the models themselves, for tables the
// dispatcher does not know: each table as it comes, then every Resolve in
// ordinal order of the names, as the dispatcher does.
inline Added LoadByModels(const Config::Fixtures::SynthPack& pack) {
    Config::LoadErrors errors;
    std::map<std::string, const Config::Fixtures::TableModel*> byName;
    for (const Config::Fixtures::SynthTable& t : pack.tables)
        byName[t.model->name] = t.model;
    auto stream = StreamOver(pack.SegmentBytes());
    while (const auto name = stream->ReadCfg())
        byName.at(*name)->initialize(*stream, errors);
    for (const auto& [name, model] : byName)
        if (model->resolve) model->resolve(errors);
    return Since(errors, 0, 0);
}

// Every generated table and every test-only pattern table back to empty.
inline void ResetEverything() {
    Config::ResetAllTables();
    for (const auto& t : Config::Fixtures::PatternModels().tables)
        t.reset();
}

// The rows of T print as the synthesiser wrote them.
template <class T>
void ExpectRowTexts(const Config::Fixtures::SynthPack& pack) {
    const Config::Fixtures::SynthTable& t = pack.At(T::kTableName);
    ASSERT_EQ(T::All().size(), t.rows.size()) << T::kTableName;
    for (std::size_t i = 0; i < t.rows.size(); ++i)
        EXPECT_EQ(T::All()[i]->ToString(), Config::Fixtures::SynthPack::RowText(t, t.rows[i]))
            << T::kTableName << " row " << i;
}

// Every named row of T is bound after the load.
template <class T>
void ExpectEveryNamedRowBound() {
    for (std::size_t i = 0; i < T::kNamedRowCount; ++i)
        EXPECT_NE(T::NamedRow(i), nullptr) << T::kTableName << " " << T::NamedRowNames()[i];
}

}  // namespace tabletest
