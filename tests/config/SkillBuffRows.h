#pragma once
// Shared by the table tests: skill and buff rows that other tables refer
// to, written with the generated test writers, every other column at its
// default (a buff's logic absent).

#include <cstdint>
#include <vector>

#include "config/buff/DataBuff.h"
#include "config/fixtures/TableWriters.h"
#include "config/framework/LoadErrors.h"
#include "config/skill/DataSkill.h"
#include "tests/config/TableTestSupport.h"

namespace tabletest {

inline void LoadSkills(Config::LoadErrors& errors, const std::vector<std::int32_t>& ids) {
    std::vector<EffectorCfg::Skill::DataSkill> rows(ids.size());
    std::vector<const EffectorCfg::Skill::DataSkill*> out;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        rows[i].ID = ids[i];
        out.push_back(&rows[i]);
    }
    Config::Fixtures::StreamWriter w;
    Config::Fixtures::WriteRows(w, out);
    EffectorCfg::Skill::DataSkill::Initialize(*StreamOver(w), errors);
}

inline void LoadBuffs(Config::LoadErrors& errors, const std::vector<std::int32_t>& ids) {
    std::vector<EffectorCfg::Buff::DataBuff> rows(ids.size());
    std::vector<const EffectorCfg::Buff::DataBuff*> out;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        rows[i].Id = ids[i];
        out.push_back(&rows[i]);
    }
    Config::Fixtures::StreamWriter w;
    Config::Fixtures::WriteRows(w, out);
    EffectorCfg::Buff::DataBuff::Initialize(*StreamOver(w), errors);
}

}  // namespace tabletest
