/*
 * Shows messages on the error panel and decides what its button does. No panel pointer is kept:
 * each call looks the panel up again, so calls made before the scene exists simply return. The
 * fatal forms all end in Error, with quitting as the default callback, and the network forms first
 * append the common network tips to the message.
 */
#include "boot/startup/MyReporter.h"

#include "boot/update/ResTipsString.h"
#include "engine/app/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/graphics/Text.h"

namespace ResUpdater {

namespace {
// The panel is found through its (active) loading canvas, so a panel that
// CloseError has deactivated can open again for the next error.
engine::GameObject* FindPanel() {
    engine::GameObject* loading = engine::GameObject::Find("/CanvasLayers/loading");
    engine::Transform* panel = loading ? loading->transform()->Find("PanelError") : nullptr;
    return panel ? panel->gameObject() : nullptr;
}

void Quit() {
    engine::Application::Quit();
}

// The component of type T on the panel's child at `path`, or null.
template <class T>
T* Child(engine::GameObject* panel, std::string_view path) {
    engine::Transform* t = panel->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}
}  // namespace

void MyReporter::Error(std::optional<std::string_view> err, Callback callback) {
    engine::GameObject* panel = FindPanel();
    if (!panel) return;
    panel->SetActive(true);
    // Without a message the text from the previous error stays on the panel.
    if (auto* text = Child<engine::Text>(panel, "TextContent"); text && err) text->SetText(*err);
    if (auto* button = Child<engine::Button>(panel, "ButtonYes")) {
        // Clearing first keeps callbacks from piling up, so a press runs only the latest one. With
        // a null callback the button is left doing nothing.
        button->onClick.RemoveAllListeners();
        if (callback) button->onClick.AddListener(std::move(callback));
    }
}

void MyReporter::FatalError(std::optional<std::string_view> err) {
    Error(err, Quit);
}

void MyReporter::FatalNetworkError(std::string_view errorInfo) {
    std::string text = std::string(errorInfo) + Utils::ResTipsString::GetNetworkErrorCommonTips();
    Error(text, Quit);
}

void MyReporter::FatalNetworkError(std::string_view errorInfo, Callback callBack) {
    std::string text = std::string(errorInfo) + Utils::ResTipsString::GetNetworkErrorCommonTips();
    Error(text, std::move(callBack));
}

// Does not open the panel, and Error does not reset these two texts, so they stay in force for
// later errors until changed again.
void MyReporter::SetErrorCaptionAndButtonText(std::string_view caption, std::string_view button) {
    engine::GameObject* panel = FindPanel();
    if (!panel) return;
    if (auto* t = Child<engine::Text>(panel, "BackImage/TextTitle")) t->SetText(caption);
    if (auto* t = Child<engine::Text>(panel, "ButtonYes/textConfirm")) t->SetText(button);
}

void MyReporter::CloseError() {
    // Only hides the panel; its text and button listener remain until the next Error.
    if (engine::GameObject* panel = FindPanel()) panel->SetActive(false);
}

}  // namespace ResUpdater
