#include "engine/lua/Class.h"
#include "engine/scene/ComponentTypes.h"
#include "ui/pagers/SpriteList.h"
#include "ui/pagers/wrap_Pagers.h"

void BindSpriteList(lua_State* L) {
    using namespace engine::lua;
    engine::ComponentTypes::Register<SpriteList>("SpriteList");
    // Sprites have no entry of their own: the scripts see them as engine
    // objects (their name).
    DeclareBase<engine::Sprite, engine::Object>();
    Class<SpriteList, engine::GameBehaviour>(L, "SpriteList")
        .field<&SpriteList::Sprites>("Sprites")
        .field<&SpriteList::Colors>("Colors")
        .method<&SpriteList::GetSprite>("GetSprite")
        .method<&SpriteList::GetCount>("GetCount")
        .method<&SpriteList::SetSpriteIndex>("SetSpriteIndex")
        .method<&SpriteList::GetColor>("GetColor")
        .finish();
}
