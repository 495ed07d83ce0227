/*
 * Joins the facade's channel id and media id into one string, so channel "abc" with media 7 gives
 * "abc_7".
 */
#include "boot/startup/PlatformInfomation.h"

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "platform/facade/PlatformHelper.h"

namespace ResUpdater {

std::string PlatformInfomation::GetOperatorName() {
    engine::GameObject* go = engine::GameObject::Find("/Platform");
    auto* facade = go ? go->GetComponent<Platform::PlatformHelper>() : nullptr;
    // An empty result means there is no facade; with one, the underscore is present even when the
    // channel id is empty.
    if (!facade) return "";
    std::string channelId = facade->GetChannelId();
    int mediaId = facade->GetMediaID();
    engine::Log::Info("channelId = " + channelId);
    engine::Log::Info(fmt::format("mediaId = {}", mediaId));
    return fmt::format("{}_{}", channelId, mediaId);
}

}  // namespace ResUpdater
