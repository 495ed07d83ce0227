#pragma once
// The characters of the editor side's character lists and the effects each
// uses: an effect of the effect catalogue (OneEffect) or an effect of a
// client effect file (OneEffectClient). Shown as one line each and filtered
// by keyword (exact, case-sensitive substring). The lists themselves are
// the editor side's.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/effects/catalogue/DataEffect.h"

namespace Effector {

class DataEffectClient;

// An effect used by a character.
class OneEffect {
public:
    // Stores the three and looks the template up in DataEffect::All.
    OneEffect(std::int32_t id, std::int32_t buffid, std::int32_t effectbufftemplateid);
    virtual ~OneEffect() = default;

    std::int32_t id;
    std::int32_t buffid;
    std::int32_t effectbufftemplateid;
    std::shared_ptr<DataEffect> effect;  // The template's record, or none.

    // "id", then "_buffid_effectId_name" when the template was found.
    virtual std::string ShowName() const;
    // Whether ShowName contains the keyword.
    virtual bool Hit(std::string_view keyword) const;
};

// An effect of a client effect file: the element at `index` below its root.
class OneEffectClient : public OneEffect {
public:
    // OneEffect(index, -1, -1); the client record is DataEffectClient::All at
    // the model path exactly as passed (the keys are lower case), or none.
    OneEffectClient(std::int32_t index, std::string modelPath);

    std::int32_t index;                              // Position in the client file.
    std::string modulePath;                          // The model path.
    std::shared_ptr<DataEffectClient> effectClient;  // The client record, or none.

    // Two blanks and the element name of the client file's child at
    // `index`; the bare index without a client file or element there.
    std::string ShowName() const override;
};

// A character of a character list.
class CharInfo {
public:
    bool foldoutState = true;  // Open in the editor side's list.
    std::int32_t modelId = 0;
    std::int32_t boundRadius = 0;
    std::string modelName;
    std::string modelTemplate;  // The model's template path.
    std::string animPath;
    std::vector<std::shared_ptr<OneEffect>> effects;

    // "modelId_modelName_modelTemplate".
    std::string ShowName() const;
    // Whether ShowName or modelTemplate contains the keyword, or any effect hits it.
    bool Hit(std::string_view keyword) const;
};

// A named list of characters, filled by the editor side.
class DataCharacterList {
public:
    explicit DataCharacterList(std::string charTypeName) : charTypeName(std::move(charTypeName)) {}

    std::string charTypeName;
    std::vector<CharInfo> characters;
    std::int32_t selectedModelId = -1;               // Selection of the editor side.
    std::int32_t selectedeffectBuffTemplateId = -1;  // Selection of the editor side.

    static std::vector<DataCharacterList> All;

    // The character lists come from the editor side: nothing here.
    static void LoadAll() {}
};

// Defined after the class: a vector of the class needs it complete.
inline std::vector<DataCharacterList> DataCharacterList::All;

}  // namespace Effector
