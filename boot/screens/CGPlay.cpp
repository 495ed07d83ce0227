/*
 * Plays the shipped video once its player has prepared, then hides the whole screen. Awake wires
 * the events, OnEnable starts preparing, and OnPrepareCompleted starts both playback and a timer.
 * The timer, a player error and a click all end in CloseVideoPlayer, which runs OnPlayerFinish and
 * deactivates the parent object.
 */
#include "boot/screens/CGPlay.h"

#include "boot/resources/Res.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

void CGPlay::Awake() {
    m_VideoPlayer = engine::Ref<engine::VideoPlayer>(GetComponent<engine::VideoPlayer>());
    m_RawImage = engine::Ref<engine::RawImage>(GetComponent<engine::RawImage>());
    if (engine::Transform* parent = transform()->parent())
        imgBgInfo = engine::Ref<engine::Image>(parent->gameObject()->GetComponent<engine::Image>());
    if (imgBgInfo) imgBgInfo->gameObject()->SetActive(true);
    engine::VideoPlayer* player = m_VideoPlayer.Get();
    if (!player) return;
    // Always the copy shipped inside the application, never an updated one.
    player->url = ResUpdater::Res::GetResPath(true, kVideoName);
    // The listeners hold a weak handle and test it, so an event arriving after this component is
    // destroyed does nothing.
    engine::Ref<CGPlay> self(this);
    errorSub_ = player->errorReceived.AddListener([self](engine::VideoPlayer* p, std::string message) {
        if (self) self->OnErrorReceived(p, message);
    });
    preparedSub_ = player->prepareCompleted.AddListener([self](engine::VideoPlayer* p) {
        if (self) self->OnPrepareCompleted(p);
    });
    // Playback must begin only in OnPrepareCompleted, because the timer starts there too.
    player->playOnAwake = false;
    player->waitForFirstFrame = true;
    player->Stop();
}

void CGPlay::OnEnable() {
    if (m_VideoPlayer) m_VideoPlayer->Prepare();
}

void CGPlay::OnPrepareCompleted(engine::VideoPlayer*) {
    if (m_VideoPlayer) {
        m_VideoPlayer->Play();
        StartCoroutine(OnLoopPointReached());
    }
    if (OnPlayerPrepareFinish) OnPlayerPrepareFinish();
}

engine::Task CGPlay::OnLoopPointReached() {
    // The video's own end is not watched: a shorter video stays on its last
    // picture until the time is up.
    engine::Seconds wait{fPlayTime};
    co_await wait;
    CloseVideoPlayer();
}

void CGPlay::OnErrorReceived(engine::VideoPlayer*, const std::string& message) {
    engine::Log::Warning("first-run video: " + message);
    CloseVideoPlayer();
}

void CGPlay::OnClickOk() {
    CloseVideoPlayer();
}

void CGPlay::CloseVideoPlayer() {
    // Copied first: the callback may replace the statics.
    if (auto finish = OnPlayerFinish) finish();
    if (m_VideoPlayer) {
        m_VideoPlayer->Pause();
        m_VideoPlayer->Stop();
    }
    // The parent also carries the background image, so deactivating it hides video and background
    // together.
    if (engine::Transform* parent = transform()->parent()) parent->gameObject()->SetActive(false);
}

void CGPlay::Unsubscribe() {
    if (!m_VideoPlayer) return;
    m_VideoPlayer->errorReceived.RemoveListener(errorSub_);
    m_VideoPlayer->prepareCompleted.RemoveListener(preparedSub_);
}

void CGPlay::Destory() {
    // Closing comes first because it still needs the player and OnPlayerFinish, both dropped
    // below; the listeners likewise go before the player handle is reset.
    CloseVideoPlayer();
    if (m_VideoPlayer) {
        Unsubscribe();
        m_VideoPlayer->targetTexture.clear();
    }
    if (m_RawImage) {
        m_RawImage->texture.clear();
        m_RawImage.Reset();
    }
    imgBgInfo.Reset();
    m_VideoPlayer.Reset();
    OnPlayerPrepareFinish = nullptr;
    OnPlayerFinish = nullptr;
}
