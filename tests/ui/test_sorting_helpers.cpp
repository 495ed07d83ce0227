// Sorting and UI-effect helpers: mask clipping, render queues, sorting
// orders, dropdown layers and the UI-camera pin.

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/Mask.h"
#include "tests/ui/TextFixture.h"
#include "ui/sorting/SortingHelpers.h"

using namespace engine;
using namespace uitest;

namespace {

// Builds small scenes, lets the helpers act and reads back what they wrote to materials,
// renderers, canvases and transforms. Most of them do their work in the first frame, so a test
// finishes its set-up and then calls Frame; the dropdown layer is handled on activation and on
// copying, without a frame. The shader registry is global: the constructor fills it and the
// destructor clears it, so a test starts with just these two shaders registered by the fixture.
// They differ in their properties, and the clip bounds exist only on the first.
class SortingTest : public ::testing::Test {
protected:
    SortingTest() {
        clip = Shader::Register("Test/ClipFX", {"_MinX", "_MinY", "_MaxX", "_MaxY"});
        plain = Shader::Register("Test/Plain", {"_Color"});
    }
    ~SortingTest() override { Shader::ClearRegistry(); }

    MaterialPtr Mat(const ShaderPtr& s) { return std::make_shared<Material>(s); }

    // Declared before the screen and so destroyed after it, which keeps both shaders held while
    // the scene is torn down.
    ShaderPtr clip, plain;
    TextScreen screen;
};

}  // namespace

TEST_F(SortingTest, EffectsUnderAMaskGetItsWorldBoundsOnTheirOwnMaterials) {
    // A mask rect spanning x -2..3 and y -1..1 in world space.
    GameObject* maskGo = RectTransform::CreateObject("Mask");
    auto* rect = RectTransform::Of(maskGo->transform());
    // With the pivot in the lower left corner the position is the rectangle's minimum: x runs from
    // -2 to -2 + 5 = 3 and y from -1 to -1 + 2 = 1.
    rect->SetPivot({0, 0});
    rect->SetSizeDelta({5, 2});
    rect->SetPosition(Vec3(-2, -1, 0));
    maskGo->AddComponent<Image>();
    maskGo->AddComponent<Mask>();

    GameObject* fx = GameObject::Create("Fx");
    fx->transform()->SetParent(maskGo->transform(), false);
    auto* clipped = fx->AddComponent<MeshRenderer>();
    MaterialPtr sharedClip = Mat(clip);
    MaterialPtr second = Mat(plain);
    // The second material's shader has no clip properties, which shows below whether the bounds go
    // to the whole list or only to matching materials.
    clipped->SetSharedMaterials({sharedClip, second});
    GameObject* other = GameObject::Create("Other");
    other->transform()->SetParent(fx->transform(), false);
    auto* untouched = other->AddComponent<MeshRenderer>();
    MaterialPtr laterClip = Mat(clip);
    untouched->SetSharedMaterials({Mat(plain), laterClip});  // only a later material has "_MinX"
    auto* ctl = fx->AddComponent<UIEffectController>();
    screen.Frame();

    EXPECT_FLOAT_EQ(ctl->m_MinX, -2.0f);
    EXPECT_FLOAT_EQ(ctl->m_MaxX, 3.0f);
    EXPECT_FLOAT_EQ(ctl->m_MinY, -1.0f);
    EXPECT_FLOAT_EQ(ctl->m_MaxY, 1.0f);
    const auto& own = clipped->sharedMaterials();
    ASSERT_EQ(own.size(), 2u);
    // Both materials carry the bounds, including the one whose shader does not declare them.
    for (const MaterialPtr& m : own) {
        EXPECT_FLOAT_EQ(m->GetFloat("_MinX"), -2.0f);
        EXPECT_FLOAT_EQ(m->GetFloat("_MaxY"), 1.0f);
    }
    EXPECT_NE(own[0], sharedClip);  // instances, not the shared material
    // The shared material still reads 0, so other renderers that use it would not be clipped by
    // this mask.
    EXPECT_FLOAT_EQ(sharedClip->GetFloat("_MinX"), 0.0f);
    // The same pointer as before: this renderer got no instances. Its first material lacks the
    // property, and the matching one behind it does not make up for that.
    EXPECT_EQ(untouched->sharedMaterials()[1], laterClip);
    EXPECT_FLOAT_EQ(laterClip->GetFloat("_MinX"), 0.0f);
}

TEST_F(SortingTest, RenderQueueEveryFrameOrOnce) {
    struct Case {
        bool once;
        bool enabledAfter;
    };
    // Each case pairs runOnlyOnce with the enabled state expected afterwards: the one-time variant
    // switches itself off, the other stays on.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        GameObject* go = GameObject::Create("Q");
        auto* r = go->AddComponent<MeshRenderer>();
        MaterialPtr m = Mat(plain);
        r->SetSharedMaterial(m);
        auto* q = go->AddComponent<SZUIRenderQueue>();
        q->runOnlyOnce = c.once;
        screen.Frame();
        // Read from the material that was passed in, so the queue is set on the shared material
        // and not on an instance, unlike the clip bounds.
        EXPECT_EQ(m->renderQueue(), 3000);
        // A value different from 3000 shows whether the second frame writes again: the repeating
        // variant restores 3000, the one-time variant leaves 2000.
        m->SetRenderQueue(2000);
        screen.Frame();
        EXPECT_EQ(m->renderQueue(), c.once ? 2000 : 3000);
        EXPECT_EQ(q->enabled(), c.enabledAfter);
    }
}

TEST_F(SortingTest, SortingOrderReachesInactiveDescendantsOnlyWithSetChild) {
    for (bool setChild : {true, false}) {
        GameObject* root = GameObject::Create("Root");
        auto* own = root->AddComponent<MeshRenderer>();
        GameObject* child = GameObject::Create("Child");
        child->transform()->SetParent(root->transform(), false);
        // Inactive before the first frame, so the child is reached only if the search includes
        // inactive objects.
        child->SetActive(false);
        auto* deep = child->AddComponent<MeshRenderer>();
        auto* s = root->AddComponent<SetSortingOrder>();
        s->setOrder = 7;
        s->setChild = setChild;
        screen.Frame();
        EXPECT_EQ(own->sortingOrder(), 7);
        // Without setChild the child keeps the default order 0.
        EXPECT_EQ(deep->sortingOrder(), setChild ? 7 : 0);
        // Applied again at each enabling.
        own->SetSortingOrder(1);
        s->SetEnabled(false);
        s->SetEnabled(true);
        // The 1 set above is back to 7 with no frame in between, so enabling applies the order at
        // once.
        EXPECT_EQ(own->sortingOrder(), 7);
    }
}

TEST_F(SortingTest, DropdownCopiesTakeTheTemplatesLayer) {
    GameObject* tmpl = RectTransform::CreateObject("Template", screen.canvas);
    // Kept inactive during set-up so that the canvas already has its layer name when the component
    // wakes and records it.
    tmpl->SetActive(false);
    auto* canvas = tmpl->AddComponent<Canvas>();
    canvas->sortingLayerName = "Popup";
    tmpl->AddComponent<DropdownWalkAround>();
    tmpl->SetActive(true);
    EXPECT_EQ(tmpl->GetComponent<DropdownWalkAround>()->sortingLayerName, "Popup");
    // The control shows the template's own canvas elsewhere; a copy (created
    // under another name) still gets the layer recorded on the template.
    canvas->sortingLayerName = "Default";
    GameObject* copy = screen.world.Instantiate(tmpl, screen.canvas);
    EXPECT_NE(copy->name(), "Template");
    // The canvas being copied said "Default" by then, so "Popup" can only come from the recorded
    // name.
    EXPECT_EQ(copy->GetComponent<Canvas>()->sortingLayerName, "Popup");
    EXPECT_EQ(canvas->sortingLayerName, "Default");  // the template is never changed
}

TEST_F(SortingTest, EffectPinsToTheUICameraUnlessUnderTheAvatarView) {
    GameObject* fx = GameObject::Create("Fx");
    // Away from the origin, so that a move to the origin can be seen.
    fx->transform()->SetPosition(Vec3(9, 9, 9));
    fx->transform()->SetEulerAngles(Vec3(0, 45, 0));
    fx->AddComponent<Utils::EffectNameForUI>();
    screen.Frame();
    EXPECT_EQ(fx->transform()->position(), Vec3(0));  // no "UICamera": the origin
    EXPECT_EQ(fx->layer(), 0);

    GameObject* cam = GameObject::Create("UICamera");
    cam->transform()->SetPosition(Vec3(0, 100, -10));
    GameObject* pinned = GameObject::Create("Pinned");
    pinned->AddComponent<Utils::EffectNameForUI>();
    GameObject* avatar = GameObject::Create("AvatarView");
    GameObject* inAvatar = GameObject::Create("InAvatar");
    inAvatar->transform()->SetParent(avatar->transform(), false);
    // The parent stands at the origin, so this is also the world position. Pinning would turn it
    // into the camera's (0, 100, -10).
    inAvatar->transform()->SetLocalPosition(Vec3(1, 2, 3));
    inAvatar->AddComponent<Utils::EffectNameForUI>();
    screen.Frame();
    EXPECT_EQ(pinned->transform()->position(), Vec3(0, 100, -10));
    EXPECT_EQ(pinned->layer(), Utils::EffectNameForUI::kUILayer);
    EXPECT_EQ(inAvatar->transform()->position(), Vec3(1, 2, 3));
}
