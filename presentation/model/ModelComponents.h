#pragma once
// Small components of character and fashion models: the face-expression
// setter, the holder of a 2D character model's files, and markers without
// behaviour.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameBehaviour.h"

// Face expressions as blend-shape weights (0 to 100) on the face mesh.
class AjustFace : public engine::GameBehaviour {
public:
    engine::Ref<engine::SkinnedMeshRenderer> _smr;  // The face mesh.
    int idx_closeeye = 36;      // Blend shape: eyes closed.
    int _closeeye = 0;
    int idx_yanqiu_xia = 37;    // Eyeballs down.
    int _yanqiu_xia = 0;
    int idx_yanqiu_shang = 38;  // Eyeballs up.
    int _yanqiu_shang = 0;
    int idx_yanqiu_you = 39;    // Eyeballs right.
    int _yanqiu_you = 0;
    int idx_yanqiu_zuo = 40;    // Eyeballs left.
    int _yanqiu_zuo = 0;
    int idx_shengqi = 41;       // Angry.
    int _shengqi = 0;
    int idx_xinggan = 42;       // Alluring.
    int _xinggan = 0;
    int idx_shangxin = 43;      // Sad.
    int _shangxin = 0;
    int idx_jingya = 44;        // Surprised.
    int _jingya = 0;
    int idx_weixiao = 45;       // Smiling.
    int _weixiao = 0;

    // The stored face mesh, looked up on first use as the first skinned mesh
    // on the object or its active descendants.
    engine::SkinnedMeshRenderer* smr();
    void SetSmr(engine::SkinnedMeshRenderer* r) { _smr = r; }

    // Reading gives the stored value; writing stores it and sets the weight
    // of the paired blend shape.
    int closeeye() const { return _closeeye; }
    void SetCloseeye(int v) { Set(_closeeye, idx_closeeye, v); }
    int yanqiu_xia() const { return _yanqiu_xia; }
    void SetYanqiu_xia(int v) { Set(_yanqiu_xia, idx_yanqiu_xia, v); }
    int yanqiu_shang() const { return _yanqiu_shang; }
    void SetYanqiu_shang(int v) { Set(_yanqiu_shang, idx_yanqiu_shang, v); }
    int yanqiu_you() const { return _yanqiu_you; }
    void SetYanqiu_you(int v) { Set(_yanqiu_you, idx_yanqiu_you, v); }
    int yanqiu_zuo() const { return _yanqiu_zuo; }
    void SetYanqiu_zuo(int v) { Set(_yanqiu_zuo, idx_yanqiu_zuo, v); }
    int shengqi() const { return _shengqi; }
    void SetShengqi(int v) { Set(_shengqi, idx_shengqi, v); }
    int xinggan() const { return _xinggan; }
    void SetXinggan(int v) { Set(_xinggan, idx_xinggan, v); }
    int shangxin() const { return _shangxin; }
    void SetShangxin(int v) { Set(_shangxin, idx_shangxin, v); }
    int jingya() const { return _jingya; }
    void SetJingya(int v) { Set(_jingya, idx_jingya, v); }
    int weixiao() const { return _weixiao; }
    void SetWeixiao(int v) { Set(_weixiao, idx_weixiao, v); }

private:
    void Set(int& field, int index, int value);
};

// A 2D character model's files, read by the scripts. The runtime that
// would play them is not part of this host, so its model, motion and
// motion-queue handles are not kept; the two operations do nothing.
class SimpleModel : public engine::GameBehaviour {
public:
    bool isangry = true;                                 // Shown angry.
    engine::Mat4 objectPos{1.0f};                        // The object's placement.
    engine::Mat4 canvasPos{1.0f};                        // The canvas placement.
    int nowindex = 0;                                    // Current motion index.
    float scale = 1.0f;                                  // Model scale.
    std::shared_ptr<engine::TextAsset> mocFile;          // Model data file.
    std::vector<engine::TexturePtr> textureFiles;        // Textures.
    std::shared_ptr<engine::TextAsset> motionFile;       // Motion data file.
    std::vector<std::shared_ptr<engine::TextAsset>> mtnFiles;  // Motion data files.

    void DoRefresh(int /*num*/, bool /*isangry*/) {}
    void SetPartVisible() {}
};

// Markers that tag model and effect objects for other code.
class FashionClothSelector : public engine::GameBehaviour {};
class SfxBodyBinder : public engine::GameBehaviour {};
class SfxViewer : public engine::GameBehaviour {};
