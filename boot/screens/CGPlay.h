#pragma once
// The first-run video: plays the intro video once per resource bundle and
// tells start-up when it is over (a playback error, the screen's button, or
// fPlayTime seconds of playback, whichever comes first). It sits on the
// object with the video player and the picture; its parent holds the
// backdrop image and is the panel that closes with the video.

#include <functional>
#include <string>

#include "engine/media/VideoPlayer.h"
#include "engine/scene/GameBehaviour.h"
#include "engine/scene/Object.h"
#include "engine/tasks/Task.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/RawImage.h"
#include "engine/ui/graphics/Text.h"

class CGPlay : public engine::GameBehaviour {
public:
    using VideoPlayerPlayPrepareFinish = std::function<void()>;
    using VideoPlayerPlayFinish = std::function<void()>;

    // Set by start-up when the video is to play; none by default.
    static inline VideoPlayerPlayPrepareFinish OnPlayerPrepareFinish;
    static inline VideoPlayerPlayFinish OnPlayerFinish;

    // The video's file inside the application package.
    static constexpr const char* kVideoName = "ombrelcg.mp4";

    engine::Ref<engine::VideoPlayer> m_VideoPlayer;  // The player on this object.
    engine::Ref<engine::RawImage> m_RawImage;        // The picture on this object.
    engine::Ref<engine::Image> imgBgInfo;            // The backdrop on the parent.
    float fPlayTime = 74;                            // Seconds of playback before the video closes.

    void Awake() override;
    void OnEnable() override;

    void OnClickOk();
    void Destory();
    void CloseVideoPlayer();
    void OnErrorReceived(engine::VideoPlayer* player, const std::string& message);
    void OnPrepareCompleted(engine::VideoPlayer* player);
    engine::Task OnLoopPointReached();

private:
    void Unsubscribe();
    engine::UIEvent<>::ListenerId errorSub_ = 0;     // On the player's error event.
    engine::UIEvent<>::ListenerId preparedSub_ = 0;  // On the player's prepared event.
};
