/*
 * Shows queued notices on a two-line panel and hides them when their time is up. Add puts a text
 * in the shared queue; each Update takes at most one out, moves the current line from slot 1 to
 * slot 0 and writes the new text into slot 1. The same Update then hides slots whose time has
 * passed, and m_bNoNotice lets it skip that pass once none is left. Start has to build the slots
 * before OnEnable or Update do any work.
 */
#include "ui/notice/CentreNoticeController.h"

#include <stdexcept>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

using namespace engine;

void CentreNoticeController::Start() {
    const int n = transform()->childCount();
    const std::string who = "CentreNoticeController on " + gameObject()->name() + ": ";
    if (n < 2) throw std::runtime_error(who + std::to_string(n) + " slots; 2 are needed");
    // Collected in locals and moved into the members after the last slot has passed, so an
    // exception leaves the members untouched.
    std::vector<Ref<GameObject>> slots;
    std::vector<Ref<Text>> labels;
    for (int i = 0; i < n; ++i) {
        Transform* slot = transform()->GetChild(i);
        Text* label = slot->childCount() > 0 ? slot->GetChild(0)->GetComponent<Text>() : nullptr;
        if (!label)
            throw std::runtime_error(who + "slot " + std::to_string(i) + " (" + slot->gameObject()->name() +
                                     ") has no text on its first child");
        slots.emplace_back(slot->gameObject());
        labels.emplace_back(label);
    }
    m_Notice = std::move(slots);
    m_NoticeLabel = std::move(labels);
    m_ShowTime.assign(m_Notice.size(), 0.0f);
    built_ = true;
    // An OnEnable that came before this point returned at once because built_ was false, so its
    // reset is made up for here.
    OnEnable();
}

void CentreNoticeController::Hide(std::size_t slot) {
    if (m_Notice[slot]) m_Notice[slot]->SetActive(false);
    if (m_NoticeLabel[slot]) m_NoticeLabel[slot]->SetText("");
}

void CentreNoticeController::OnEnable() {
    if (!built_) return;
    const float now = Time::time();
    for (std::size_t i = 0; i < m_Notice.size(); ++i) {
        m_ShowTime[i] = now;
        Hide(i);
    }
    if (!NoticeList.empty()) m_bNoNotice = false;
}

void CentreNoticeController::Update() {
    if (!built_) return;
    const std::string text = GetNextNotice();
    if (!text.empty()) ShowNextNotice(text);
    if (m_bNoNotice) return;
    m_bNoNotice = true;
    const float now = Time::time();
    for (std::size_t i = 0; i < m_Notice.size(); ++i) {
        // A line shown at time 10 with a duration of 5 is still there at 15 and goes on the first
        // frame after it. One slot still within its time keeps the pass running on the next frame.
        if (now - m_ShowTime[i] > ShowDuration)
            Hide(i);
        else
            m_bNoNotice = false;
    }
}

std::string CentreNoticeController::GetNextNotice() {
    if (NoticeList.empty()) return {};
    std::string text = std::move(NoticeList.front());
    NoticeList.pop_front();
    return text;
}

void CentreNoticeController::ShowNextNotice(const std::string& text) {
    const float now = Time::time();
    GameObject* slot0 = m_Notice[0].Get();
    GameObject* slot1 = m_Notice[1].Get();
    Text* label0 = m_NoticeLabel[0].Get();
    Text* label1 = m_NoticeLabel[1].Get();
    if (!slot0 || !slot1 || !label0 || !label1) return;  // a slot was destroyed
    // For notices A, B and C in quick succession, A goes to slot 1; B moves A to slot 0; C finds
    // slot 0 in use, overwrites A with B and takes slot 1. The older line's time restarts with
    // each move.
    if (slot0->activeSelf()) {
        label0->SetTextU16(label1->textU16());
        m_ShowTime[0] = now;
    } else if (slot1->activeSelf()) {
        label0->SetTextU16(label1->textU16());
        slot0->SetActive(true);
        m_ShowTime[0] = now;
    }
    // Must come after the copy to slot 0, which reads the old text from this label.
    label1->SetText(text);
    slot1->SetActive(true);
    m_ShowTime[1] = now;
}

// The duration applies to the whole panel, including lines already on screen, and is set even when
// the text is dropped as a repeat. The filter compares only with the newest waiting notice: A, B,
// A are all kept.
void CentreNoticeController::Add(const std::string& szNotice, bool bFilterRepeat, float duration) {
    ShowDuration = duration;
    if (!(bFilterRepeat && !NoticeList.empty() && NoticeList.back() == szNotice)) NoticeList.push_back(szNotice);
    m_bNoNotice = false;
}
