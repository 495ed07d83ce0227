// Named messages and named delayed calls.

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Drives named messages and timed calls with fixed ticks and compares what the receivers wrote
// down. Receiver ties names to its member functions in its constructor; SendMessage runs a handler
// at once, while Invoke and InvokeRepeating leave the call to a later World::Tick. A line such as
// Tick@3 records the frame, and so on which tick the call came. The counter below lives outside
// the receivers so that it can be read after one is destroyed, and the test that uses it sets it
// to zero first.
int ticksFired = 0;  // every Tick call, across receivers

class Receiver : public GameBehaviour {
public:
    std::vector<std::string> got;  // "<message>:<arg>@<frame>"
    float lastDelta = -1;
    // A handler may take the message argument or nothing; RegisterMessage accepts both forms.
    Receiver() {
        RegisterMessage("OnFinish", &Receiver::OnFinish);
        RegisterMessage("Tick", &Receiver::TickCall);
    }
    void OnFinish(const MessageArg& arg) {
        // The cast needs the exact stored type. A bare literal would be held as const char* and
        // make any_cast throw, so senders wrap the text in std::string.
        got.push_back("OnFinish:" + (arg.has_value() ? std::any_cast<std::string>(arg) : std::string("-")));
    }
    void TickCall() {
        ++ticksFired;
        got.push_back("Tick@" + std::to_string(Time::frameCount()));
        lastDelta = Time::deltaTime();
    }
};

class Silent : public GameBehaviour {};

}  // namespace

TEST(Messages, SendMessageReachesEveryComponentWithThatHandler) {
    World world;
    GameObject* go = GameObject::Create("A");
    auto* first = go->AddComponent<Receiver>();
    go->AddComponent<Silent>();
    auto* second = go->AddComponent<Receiver>();
    second->SetEnabled(false);  // still a receiver
    LogCapture capture;
    go->SendMessage("OnFinish", std::string("done"));
    // Sent through one component, the message still goes to the whole object, so second records
    // this line too.
    first->SendMessage("OnFinish");
    go->SendMessage("NoSuchMessage", 1);  // no receiver: no error
    EXPECT_EQ(first->got, (std::vector<std::string>{"OnFinish:done", "OnFinish:-"}));
    EXPECT_EQ(second->got, first->got);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST(Messages, InvokeFiresAfterItsDelayEvenWhenInactiveOrDisabled) {
    World world;
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Receiver>();
    r->Invoke("Tick", 0.25f);
    EXPECT_TRUE(r->IsInvoking("Tick"));
    EXPECT_TRUE(r->IsInvoking());
    EXPECT_FALSE(r->IsInvoking("Other"));
    go->SetActive(false);
    r->SetEnabled(false);
    // The call is due at 0.25. Ticks end at 0.1, 0.2 and 0.3, so it comes on frame 3, and the
    // fourth tick shows that it does not repeat.
    for (int i = 0; i < 4; ++i)
        world.Tick(0.1f);
    EXPECT_EQ(r->got, std::vector<std::string>{"Tick@3"});
    EXPECT_FLOAT_EQ(r->lastDelta, 0.1f);  // the frame's deltaTime inside the call
    EXPECT_FALSE(r->IsInvoking());
}

TEST(Messages, InvokeRepeatingUntilCancelled) {
    World world;
    auto* r = GameObject::Create("A")->AddComponent<Receiver>();
    r->InvokeRepeating("Tick", 0.2f, 0.3f);  // due at 0.2, 0.5, 0.8, ...
    // Nine ticks reach 0.9, which covers the first three calls; the next would be due at 1.1.
    for (int i = 0; i < 9; ++i)
        world.Tick(0.1f);
    EXPECT_EQ(r->got, (std::vector<std::string>{"Tick@2", "Tick@5", "Tick@8"}));
    r->CancelInvoke("Tick");
    // Runs on to 1.4, past the call due at 1.1, so a repeat that was not cancelled would show.
    for (int i = 0; i < 5; ++i)
        world.Tick(0.1f);
    EXPECT_EQ(r->got.size(), 3u);

    r->InvokeRepeating("Tick", 0.0f, 0.1f);
    r->Invoke("Other", 10.0f);
    // Without a name it cancels both pending calls.
    r->CancelInvoke();
    EXPECT_FALSE(r->IsInvoking());

    LogCapture capture;
    r->InvokeRepeating("Tick", 0.0f, 0.0f);  // rejected: would fire without end
    EXPECT_FALSE(r->IsInvoking());
    EXPECT_EQ(capture.Texts(LogType::Error).size(), 1u);
}

TEST(Messages, InvokeStopsWhenTheComponentIsDestroyed) {
    World world;
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Receiver>()->InvokeRepeating("Tick", 0.0f, 0.1f);
    ticksFired = 0;
    world.Tick(0.1f);
    EXPECT_EQ(ticksFired, 1);
    Object::DestroyImmediate(go);
    LogCapture capture;
    // The pending repeat must end with its component: no further call, and no warning about a
    // missing receiver.
    world.Tick(0.1f);
    world.Tick(0.1f);
    EXPECT_EQ(ticksFired, 1);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST(Messages, InvokeOfAnUnknownNameWarns) {
    World world;
    auto* s = GameObject::Create("A")->AddComponent<Silent>();
    s->Invoke("Missing", 0.0f);
    // Opened after Invoke, so the warning it catches is raised when the call comes due in Tick.
    LogCapture capture;
    world.Tick(0.1f);
    EXPECT_EQ(capture.Texts(LogType::Warning),
              std::vector<std::string>{"Invoke: 'A' has no handler named 'Missing'"});
}

TEST(Messages, AnInvokedHandlerMayDestroyItsOwnObject) {
    struct SelfDestruct : GameBehaviour {
        SelfDestruct() { RegisterMessage("Die", &SelfDestruct::Die); }
        // Destroys the component while its own handler is running, so the code that made the call
        // must not use the receiver once the handler returns.
        void Die() { Object::DestroyImmediate(gameObject()); }
    };
    World world;
    GameObject::Create("A")->AddComponent<SelfDestruct>()->Invoke("Die", 0.1f);
    world.Tick(0.1f);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
}

TEST(Messages, DestroyAfterADelay) {
    World world;
    GameObject* go = GameObject::Create("A");
    Ref<GameObject> ref(go);
    // Two ticks reach 0.2 and the object is still alive; the third passes 0.25 and removes it. The
    // Ref then tests false, where a raw pointer would dangle.
    Object::Destroy(go, 0.25f);
    world.Tick(0.1f);
    world.Tick(0.1f);
    EXPECT_TRUE(ref);
    world.Tick(0.1f);
    EXPECT_FALSE(ref);
}
