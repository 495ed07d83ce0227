#pragma once
// A project folder for the effect catalogue: the tool's table pack (a
// synthesised valid pack whose profession, monster, skill, skill-level, buff
// and model rows are replaced by the few rows a test names) and effect files
// in the effect directory.
//
// Replacing rows leaves references of other tables into those tables
// unresolved; that is a load problem, never a failure, and the catalogue
// reads none of those tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "config/fixtures/PackSynth.h"
#include "config/fixtures/TableModels.h"
#include "config/framework/TableStore.h"
#include "tests/tools/effects/EffectFixture.h"
#include "tools/effects/catalogue/DataEffect.h"
#include "tools/effects/catalogue/DataEffectBuffList.h"
#include "tools/effects/catalogue/DataEffectClient.h"

namespace effecttest {

using Config::Fixtures::SynthPack;
using Config::Fixtures::SynthRow;
using Config::Fixtures::SynthTable;
using Config::Fixtures::SynthValue;
using Config::Fixtures::ValueType;

inline SynthValue Int(std::int64_t v) {
    SynthValue out;
    out.type = ValueType::Int32;
    out.number = v;
    return out;
}
inline SynthValue Bool(bool v) {
    SynthValue out;
    out.type = ValueType::Bool;
    out.number = v ? 1 : 0;
    return out;
}
inline SynthValue Text(std::string v) {
    SynthValue out;
    out.type = ValueType::String;
    out.text = std::move(v);
    return out;
}
inline SynthValue IntList(const std::vector<std::int32_t>& items) {
    SynthValue out;
    out.type = ValueType::List;
    for (std::int32_t v : items)
        out.items.push_back(Int(v));
    return out;
}

using Columns = std::vector<std::pair<std::string, SynthValue>>;

// The tables the catalogue reads, with rows a test writes.
class CataloguePack {
public:
    CataloguePack() : pack_(SynthPack::Make({&Config::Fixtures::TableModels()})) {
        for (const char* name : {"profession.profession", "profession.professionskill", "npc.monster", "skill.skill",
                                 "skill.skilllevel", "model.charmodel"}) {
            SynthTable& t = pack_.At(name);
            templates_[name] = t.rows.at(0);
            t.rows.clear();
        }
        // Buffs: one row with the "EffectBuff" logic and one with another
        // kind serve as templates.
        SynthTable& buffs = pack_.At("buff.buff");
        const std::size_t logic = Column(buffs, "Logic");
        for (const SynthRow& row : buffs.rows) {
            const SynthValue& v = row.columns[logic];
            if (!v.record) continue;
            if (v.text == "EffectBuff" && !effectBuff_) effectBuff_ = row;
            if (v.text != "EffectBuff" && !otherBuff_) otherBuff_ = row;
        }
        if (!effectBuff_ || !otherBuff_) throw std::logic_error("the synthesised buffs lack a logic kind");
        buffs.rows.clear();
    }

    // A row of the table from its template, with the named columns set.
    CataloguePack& Row(const std::string& table, const Columns& columns) {
        SynthTable& t = pack_.At(table);
        SynthRow row = templates_.at(table);
        pack_.MakeUnique(t, row, t.rows.size() + 1000);
        for (const auto& [name, value] : columns)
            row.columns[Column(t, name)] = value;
        t.rows.push_back(std::move(row));
        return *this;
    }
    CataloguePack& Profession(std::int32_t id, std::int32_t maleModel, std::int32_t femaleModel) {
        return Row("profession.profession",
                   {{"Id", Int(id)}, {"MaleCharModelId", Int(maleModel)}, {"FemaleCharModelId", Int(femaleModel)}});
    }
    CataloguePack& ProfessionSkills(std::int32_t id, const std::vector<std::int32_t>& attacks,
                                    const std::vector<std::int32_t>& skills) {
        return Row("profession.professionskill", {{"Id", Int(id)}, {"AttackList", IntList(attacks)}, {"SkillIDList", IntList(skills)}});
    }
    CataloguePack& Monster(std::int32_t id, std::int32_t model, std::int32_t normalSkill,
                           const std::vector<std::int32_t>& skills) {
        return Row("npc.monster", {{"MonsterID", Int(id)},
                                   {"CharModelId", Int(model)},
                                   {"NormalSkillID", Int(normalSkill)},
                                   {"SkillIDList", IntList(skills)}});
    }
    CataloguePack& Model(std::int32_t id, const std::string& animDir) {
        return Row("model.charmodel", {{"Id", Int(id)}, {"AnimDir", Text(animDir)}});
    }
    // A skill whose levels 1..maxLevel add the buffs given per level.
    CataloguePack& Skill(std::int32_t id, bool active, const std::vector<std::int32_t>& levelBuffs,
                         std::int32_t next = 0, std::int32_t maxLevel = -1) {
        Row("skill.skill", {{"ID", Int(id)},
                            {"IsActiveSkill", Bool(active)},
                            {"MaxLevel", Int(maxLevel < 0 ? static_cast<std::int32_t>(levelBuffs.size()) : maxLevel)},
                            {"NextSkillID", Int(next)}});
        for (std::size_t i = 0; i < levelBuffs.size(); ++i)
            Row("skill.skilllevel", {{"SkillId", Int(id)},
                                     {"SkillLevel", Int(static_cast<std::int32_t>(i + 1))},
                                     {"AddBuffId", Int(levelBuffs[i])}});
        return *this;
    }
    // A buff with the "EffectBuff" logic.
    CataloguePack& EffectBuff(std::int32_t id, std::int32_t templateId, const std::vector<std::int32_t>& parameters) {
        SynthTable& t = pack_.At("buff.buff");
        SynthRow row = *effectBuff_;
        row.columns[Column(t, "Id")] = Int(id);
        SynthValue& logic = row.columns[Column(t, "Logic")];
        logic.items.at(0) = Int(templateId);
        logic.items.at(1) = IntList(parameters);
        t.rows.push_back(std::move(row));
        return *this;
    }
    // A buff with another logic kind.
    CataloguePack& OtherBuff(std::int32_t id) {
        SynthTable& t = pack_.At("buff.buff");
        SynthRow row = *otherBuff_;
        row.columns[Column(t, "Id")] = Int(id);
        t.rows.push_back(std::move(row));
        return *this;
    }

    // The pack where the tool looks for it below the project folder.
    void WriteTo(const std::filesystem::path& projectDir) const {
        pack_.Pack().WriteTo(projectDir / "assets/tools/effecteditor/effectorcfg");
    }

private:
    static std::size_t Column(const SynthTable& t, const std::string& name) {
        for (std::size_t i = 0; i < t.model->columns.size(); ++i) {
            const std::string column = t.model->columns[i].name;
            if (column.size() == name.size() &&
                std::equal(column.begin(), column.end(), name.begin(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                return i;
        }
        throw std::out_of_range(std::string(t.model->name) + " has no column " + name);
    }

    SynthPack pack_;
    std::map<std::string, SynthRow> templates_;
    std::optional<SynthRow> effectBuff_, otherBuff_;
};

// An effect file: the root with id and name, a top node with one Anim.
inline std::string EffectText(std::int32_t id, const std::string& name) {
    return "<EffectBuff effectId=\"" + std::to_string(id) + "\" effectBuffTemplateName=\"" + name +
           "\">\n  <EffectBuffTemplate time=\"0\" duration=\"2\" isNotForSkill=\"False\">\n"
           "    <Anim time=\"0.2\" duration=\"1\" clip=\"attack\" animtype=\"entry\" />\n"
           "  </EffectBuffTemplate>\n</EffectBuff>\n";
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A project folder and effect directory, with the catalogue's static state
// and every table emptied before and after.
class CatalogueTest : public EffectTest {
protected:
    CatalogueTest() { Reset(); }
    ~CatalogueTest() override { Reset(); }
    static void Reset() {
        Config::ResetAllTables();
        Effector::DataEffect::All.clear();
        Effector::DataEffectClient::All.clear();
        Effector::DataEffectBuffList::All.clear();
        Effector::DataEffectBuffList::ClearModelCache();
    }
    // The effect directory as the catalogue names it.
    static std::string ListedDir() {
        return Effector::Settings::Resolve(Effector::Settings::effectXmlDir).generic_string();
    }
    // Effect files "{file}" in the effect directory, each a small valid effect.
    void EffectFiles(const std::vector<std::string>& files) {
        for (const std::string& file : files) {
            const Effector::DataEffect named((EffectDir() / file).string());
            WriteText(EffectDir() / file, EffectText(named.effectId, named.effectBuffTemplateName));
        }
    }
};

}  // namespace effecttest
