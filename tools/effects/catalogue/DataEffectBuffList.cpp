/*
 * Builds the list of effect templates, each tied to the model of the first profession or monster
 * found using it. LoadAll reads the tables and the effect files, then follows each user's skills
 * through their levels and buffs to template ids. A Catalogue that lives for one run keeps a
 * template from being listed twice. Templates that no walk reached are appended last, without
 * paths.
 */
#include "tools/effects/catalogue/DataEffectBuffList.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "config/CSVProcessor.h"
#include "config/buff/DataBufflogictype.h"
#include "config/buff/EffectBuff.h"
#include "config/framework/CSVLoader.h"
#include "config/model/DataCharmodel.h"
#include "config/npc/DataMonster.h"
#include "config/pet/DataPetappearance.h"
#include "config/profession/DataProfession.h"
#include "config/profession/DataProfessionskill.h"
#include "config/skill/DataSkill.h"
#include "config/skill/DataSkilllevel.h"
#include "engine/log/Log.h"
#include "tools/effects/settings/Helper.h"
#include "tools/effects/settings/Settings.h"

namespace Effector {
namespace {

namespace Cfg = EffectorCfg;

// The levels 1..MaxLevel of a skill that have a row, in level order. A
// level count beyond the table's size is not walked level by level: the
// rows of the skill are picked from the table instead.
std::vector<const Cfg::Skill::DataSkilllevel*> LevelsOf(const Cfg::Skill::DataSkill& skill) {
    // Missing levels leave no gap: with MaxLevel 3 and rows for levels 1 and 3, two rows come
    // back.
    std::vector<const Cfg::Skill::DataSkilllevel*> levels;
    const auto& rows = Cfg::Skill::DataSkilllevel::All();
    if (skill.MaxLevel <= 0) return levels;
    // The cast relies on the check above, since a negative count would turn into a huge unsigned
    // one. With 500 rows and a MaxLevel of 1000000, the single scan below replaces a million
    // lookups.
    if (static_cast<std::size_t>(skill.MaxLevel) <= rows.size()) {
        for (std::int32_t level = 1; level <= skill.MaxLevel; ++level)
            if (const auto* row = Cfg::Skill::DataSkilllevel::Get(skill.ID, level)) levels.push_back(row);
        return levels;
    }
    for (const auto* row : rows)
        if (row->SkillId == skill.ID && row->SkillLevel >= 1 && row->SkillLevel <= skill.MaxLevel) levels.push_back(row);
    // The scan yields table order, so the rows are sorted to give the same level order as the walk
    // above.
    std::stable_sort(levels.begin(), levels.end(), [](const auto* a, const auto* b) { return a->SkillLevel < b->SkillLevel; });
    return levels;
}

// The ids of the active skills among the rows (missing rows passed over).
void AddActive(const std::vector<const Cfg::Skill::DataSkill*>& skills, std::vector<std::int32_t>& out) {
    // Appends without removing repeats; getEffectBuffTemplateIds drops repeated templates later.
    for (const auto* skill : skills)
        if (skill && skill->IsActiveSkill) out.push_back(skill->ID);
}

// Appends an entry for every template not taken yet. A model row that is
// missing gives the entries no animation directory, with a warning.
class Catalogue {
public:
    // The first user to bring a template keeps it: if a profession and a monster share one, the
    // entry carries the profession's paths. The missing model is reported at most once per call,
    // and not at all when every template was already taken.
    void Add(const std::vector<std::int32_t>& templateIds, const std::string& avatarPath,
             const Cfg::Model::DataCharmodel* model, std::int32_t modelId, const std::string& user) {
        bool warned = false;
        for (std::int32_t id : templateIds) {
            if (!taken_.insert(id).second) continue;
            if (!model && !warned) {
                engine::Log::Warning("effect catalogue: " + user + " has no model.charmodel row " +
                                     std::to_string(modelId) + "; its effects get no animation directory");
                warned = true;
            }
            DataEffectBuffList::All.emplace_back(avatarPath, model ? model->AnimDir : std::string(), id);
        }
    }
    // Must run after all users were added, because it claims every template still free and would
    // leave them entries without paths.
    void AddUnused() {
        for (const auto& effect : DataEffect::All.InOrder())
            if (taken_.insert(effect->effectId).second) DataEffectBuffList::All.emplace_back("", "", effect->effectId);
    }

private:
    // Starts empty with each Catalogue, so DataEffectBuffList::All has to be cleared whenever a
    // new one is begun.
    std::unordered_set<std::int32_t> taken_;
};

}  // namespace

OneEffectBuff::OneEffectBuff(std::string defAvatarPath, std::string defAnimDir, std::int32_t effectId)
    : defAvatarPath(std::move(defAvatarPath)),
      defAnimDir(std::move(defAnimDir)),
      effectId(effectId),
      effect(DataEffect::All.Find(effectId)) {}

// The number is the entry's own id and the name comes from the shared record, as in
// "1001_fire_big"; without a record the label is just "1001".
std::string OneEffectBuff::ShowName() const {
    std::string name = std::to_string(effectId);
    if (effect) name += "_" + effect->effectBuffTemplateName;
    return name;
}

bool OneEffectBuff::Hit(std::string_view keyword) const { return ShowName().find(keyword) != std::string::npos; }

// Collects ids in order of first appearance, by skill, then level, then buff parameters before the
// buff's own template. Parameters 7 and 9 with Templateid 7 give 7, 9 when both are in the
// catalogue. DataEffect::All must be loaded, or the result is empty.
std::vector<std::int32_t> DataEffectBuffList::getEffectBuffTemplateIds(const std::vector<std::int32_t>& skillIds) {
    std::vector<std::int32_t> out;
    auto add = [&](std::int32_t id) {
        if (DataEffect::All.Contains(id) && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    };
    for (std::int32_t skillId : skillIds) {
        const auto* skill = Cfg::Skill::DataSkill::Get(skillId);
        if (!skill) continue;
        for (const auto* level : LevelsOf(*skill)) {
            const auto* buff = Cfg::Buff::DataBuff::Get(level->AddBuffId);
            if (!buff || !buff->Logic) continue;
            const auto* kind = buff->Logic->type();
            // A buff of another logic type names no effect template, so it is passed over before
            // its data is read as an EffectBuff.
            if (!kind || kind->Name != "EffectBuff") continue;
            const auto* effectBuff = Cfg::Buff::EffectBuffOf(*buff);
            if (!effectBuff) continue;
            if (effectBuff->Parameters)
                for (std::int32_t id : *effectBuff->Parameters)
                    add(id);
            add(effectBuff->Templateid);
        }
    }
    return out;
}

// The order matters: the tables feed the walks below, and DataEffect::All decides which ids count
// and supplies the record of each new entry.
void DataEffectBuffList::LoadAll() {
    Config::CSVLoader::Processor = EffectorCfg::CSVProcessor::Process;
    Config::CSVLoader::LoadPackByDirectory(Settings::Resolve(Settings::effectEditorDir + "/effectorcfg"));
    // Comes before the clearing, so if it raises CatalogueError the previous entries remain, still
    // holding their old records, while DataEffect::All is empty.
    DataEffect::LoadAll();
    All.clear();
    ModelCache.clear();
    Catalogue catalogue;

    // Professions go before monsters and therefore win the templates both use.
    for (const auto* profession : Cfg::Profession::DataProfession::All()) {
        const auto* skills = Cfg::Profession::DataProfessionskill::Get(profession->Id);
        if (!skills) continue;
        std::vector<std::int32_t> skillIds;
        AddActive(skills->RefAttackList, skillIds);
        AddActive(skills->RefSkillIDList, skillIds);
        const auto* female = Cfg::Model::DataCharmodel::Get(profession->FemaleCharModelId);
        const auto* male = Cfg::Model::DataCharmodel::Get(profession->MaleCharModelId);
        Helper::GetModelTemplatePath(female, profession, false, nullptr);
        const std::string avatar = Helper::GetModelTemplatePath(male, profession, true, nullptr).value_or("");
        // The entries take the male model's path and animation directory; a missing path becomes
        // an empty string.
        catalogue.Add(getEffectBuffTemplateIds(skillIds), avatar, male, profession->MaleCharModelId,
                      "profession " + std::to_string(profession->Id));
    }

    for (const auto* monster : Cfg::Npc::DataMonster::All()) {
        std::vector<std::int32_t> skillIds;
        // The normal skill and its chain of next skills, active or not. A
        // chain that comes back to one of its skills ends there.
        std::unordered_set<std::int32_t> chain;
        // The set of visited ids is what ends a cyclic chain: 11, 12, 13 and back to 12 collects
        // 11, 12 and 13, then warns about 12.
        for (const auto* skill = monster->RefNormalSkillID; skill; skill = skill->NullableRefNextSkillID) {
            if (!chain.insert(skill->ID).second) {
                engine::Log::Warning("effect catalogue: the skill chain of monster " + std::to_string(monster->MonsterID) +
                                     " comes back to skill " + std::to_string(skill->ID) + "; it ends there");
                break;
            }
            skillIds.push_back(skill->ID);
        }
        // A skill may be in both the chain and this list; the repeat adds no second entry.
        AddActive(monster->RefSkillIDList, skillIds);
        const auto* model = Cfg::Model::DataCharmodel::Get(monster->CharModelId);
        const std::string avatar = Helper::GetModelTemplatePath(model, nullptr, false, monster).value_or("");
        catalogue.Add(getEffectBuffTemplateIds(skillIds), avatar, model, monster->CharModelId,
                      "monster " + std::to_string(monster->MonsterID));
    }

    // Pets use no effect templates; only their model paths are asked for.
    for (const auto* pet : Cfg::Pet::DataPetappearance::All())
        Helper::GetModelTemplatePath(Cfg::Model::DataCharmodel::Get(pet->CharModel), nullptr, false, nullptr);

    // Left to the end so that a template used above keeps its user's paths.
    catalogue.AddUnused();
}

}  // namespace Effector
