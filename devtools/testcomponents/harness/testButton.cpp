/*
 * A click flips the flag and passes it to the object's Bloom; without a Bloom the flag still
 * flips.
 */
#include "devtools/testcomponents/harness/testButton.h"

#include "engine/gui/GUI.h"
#include "engine/scene/GameObject.h"
#include "presentation/imageeffects/Blooms.h"

void testButton::OnGUI() {
    if (!engine::GUI::Button(engine::Rect(20, 20, 400, 100), "test")) return;
    test = !test;
    if (auto* bloom = gameObject()->GetComponent<Bloom>()) bloom->SetEnabled(test);
}
