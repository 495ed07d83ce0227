#pragma once
// Rebinding parts authored against their own copies of the bones to the
// skeleton they are shown on, by bone name: the skeleton's name-to-bone map
// (SkeletonBoneInfo), a skinned part's rebinding (PartBoneInfo) and an
// effect group whose effects hang on, or follow, named bones
// (SfxCollectionPart with one SfxPartBinder per effect).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "presentation/model/ModelComponents.h"

// Bone name to bone; the first object of a name wins.
struct BoneMap {
    std::map<std::string, engine::Ref<engine::Transform>, std::less<>> bones;  // By bone name.

    engine::Transform* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return bones.find(name) != bones.end(); }
};

class SkeletonBoneInfo : public engine::GameBehaviour {
public:
    std::shared_ptr<BoneMap> BoneName2Bones;  // The skeleton root and every descendant by name; null until built.

    // When created, and only without a map: a new map filled from this object.
    void Awake() override;
    // Clears the map and fills it again (making one when there is none).
    void UpdateBones();

private:
    void Fill(engine::Transform* root);
};

class PartBoneInfo : public engine::GameBehaviour {
public:
    std::string RootBoneName;                        // The skeleton bone that becomes the skin's root.
    std::vector<std::string> BoneNames;              // One per bone slot of the mesh, in its bone order.
    engine::Ref<engine::SkinnedMeshRenderer> Skin;   // The part's skinned mesh.

    // Rebinds Skin to the target's bones by name. Nothing without a root
    // bone name, a target or its map. Every name is looked up first: when
    // one is missing the error is logged (for the first missing name) and
    // neither the root nor the bones change, so the part keeps drawing
    // with its own bones.
    void RetargetBone(SkeletonBoneInfo* target);
    // Kept for the scripts: no object, no change.
    engine::GameObject* Fix() { return nullptr; }
    engine::GameObject* GetSkeletonGo(const std::string& Objectname) {
        (void)Objectname;
        return nullptr;
    }
};

// One effect of a group: hung on a named bone, or following its position.
class SfxPartBinder : public engine::GameBehaviour {
public:
    engine::Ref<engine::GameObject> targeBoneGameObject;  // Kept; nothing reads it.
    std::string targetBoneName;                           // The bone to bind to; empty binds nothing.
    engine::Vec3 localPosition{0.0f};                     // Offset from the bone.
    engine::Vec3 localRotation{0.0f};                     // Euler angles in degrees.
    bool useOnlyPosition = false;                         // Follow the bone's position without moving under it.

    engine::Quat localQuaRotation() const { return engine::Euler(localRotation); }
};

class SfxCollectionPart : public engine::GameBehaviour {
public:
    engine::Ref<SfxBodyBinder> myBody;                            // Offered to the scripts; nothing reads it.
    engine::Ref<SkeletonBoneInfo> targetBoneInfo;                 // The skeleton in use.
    std::vector<engine::Ref<SfxPartBinder>> mySfxs;               // Every binder of the group.
    std::vector<engine::Ref<SfxPartBinder>> myPositionOnlySfxs;   // Binders following a bone's position.

    // When created: the binders on the group object and its active descendants.
    void Awake() override;
    // Binds the group to the first skeleton at or below the target (its map
    // rebuilt first). Without one the error is logged and nothing changes.
    void SetTargetSkeleton(engine::GameObject* target);
    // Every binder back under the group and none following any more. The
    // skeleton's map is left whole: other groups and parts share it.
    void Free();

    void Update() override;

private:
    void Bind();
};
