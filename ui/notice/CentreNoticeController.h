#pragma once
// Short notices in the middle of the screen: scripts queue texts, at most
// one leaves the queue per frame, and the panel shows two lines (the newest
// in slot 1, the one before it in slot 0), each hidden once it has been on
// screen longer than ShowDuration. The slots are the panel's children, each
// with its UI text on its first child. The queue is class-wide and waits
// while panels are disabled.

#include <deque>
#include <string>
#include <vector>

#include "engine/scene/GameBehaviour.h"
#include "engine/ui/graphics/Text.h"

class CentreNoticeController : public engine::GameBehaviour {
public:
    // Builds the slots; a panel with fewer than two, or a slot without a
    // text on its first child, throws naming it (the frame driver logs it)
    // and the panel stays inert.
    void Start() override;
    void OnEnable() override;
    void Update() override;

    void Add(const std::string& szNotice, bool bFilterRepeat, float duration);

    float ShowDuration = 5.0f;                             // Seconds a line stays after it was last shown.
    std::vector<engine::Ref<engine::GameObject>> m_Notice;  // The slots, in child order.
    std::vector<engine::Ref<engine::Text>> m_NoticeLabel;   // Per slot, the text on its first child.
    std::vector<float> m_ShowTime;                          // Per slot, game time it was last shown or reset.
    static inline std::deque<std::string> NoticeList;      // Notices waiting, oldest first (class-wide).
    bool m_bNoNotice = true;                                // Skip the expiry pass.

private:
    std::string GetNextNotice();
    void ShowNextNotice(const std::string& text);
    void Hide(std::size_t slot);

    bool built_ = false;  // Start built the slots.
};
