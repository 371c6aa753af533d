// References: absent once destruction takes effect, fields readable until the
// scene unloads, nothing after; remapped into clones. Events.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "support/scene_harness.h"

namespace ac::test {
namespace {

class Note : public BehaviourOf<Note> {
public:
    float progress = 0.25f;
    int lane = 2;
};

enum class Target { Object, Behaviour, ChildOfDestroyedParent };

class RefsAfterDestroy : public ::testing::TestWithParam<Target> {};

TEST_P(RefsAfterDestroy, AbsentAtTheEndOfTheFrameFieldsReadableUntilUnload) {
    SceneHarness h;
    h.Register("Next", [](Scene&) {});
    h.Load([](Scene& s) {
        GameObject& parent = s.CreateObject("Parent");
        s.CreateObject("Child", &parent).AddBehaviour<Note>();
    });
    Ref<Note> note = h.Find<Note>();
    Ref<GameObject> child = &note->gameObject();
    note->progress = 0.75f;
    switch (GetParam()) {
        case Target::Object: Destroy(child); break;
        case Target::Behaviour: Destroy(note); break;
        case Target::ChildOfDestroyedParent: Destroy(*child->parent()); break;
    }
    EXPECT_TRUE(note) << "still there for the rest of the frame";
    EXPECT_TRUE(note != nullptr);
    h.Step();
    EXPECT_FALSE(note);
    EXPECT_TRUE(note == nullptr);
    EXPECT_EQ(static_cast<bool>(child), GetParam() == Target::Behaviour);
    ASSERT_NE(note.get(), nullptr);
    EXPECT_FLOAT_EQ(note->progress, 0.75f);
    EXPECT_EQ(note->lane, 2);
    EXPECT_EQ(child->name(), "Child");
    EXPECT_FALSE(h.Find<Note>());
    h.scenes().LoadScene("Next");
    h.Step();
    EXPECT_FALSE(note);
    EXPECT_EQ(note.get(), nullptr);
    EXPECT_EQ(child.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RefsAfterDestroy,
                         ::testing::Values(Target::Object, Target::Behaviour, Target::ChildOfDestroyedParent));

TEST(Refs, LiveTargetsAbsentAfterUnloadAndCopiesShareTheirState) {
    SceneHarness h;
    h.Register("Next", [](Scene&) {});
    h.Load([](Scene& s) { s.CreateObject("A").AddBehaviour<Note>(); });
    Ref<Note> a = h.Find<Note>();
    Ref<Behaviour> base = a;
    Ref<Note> back = RefCast<Note>(base);
    std::vector<Ref<Note>> list{a, a};
    EXPECT_TRUE(back);
    EXPECT_TRUE(base == a);
    h.scenes().LoadScene("Next");
    EXPECT_TRUE(a) << "the load happens at the end of the frame";
    h.Step();
    for (const auto& r : {a, back, list[0], list[1]}) {
        EXPECT_FALSE(r);
        EXPECT_EQ(r.get(), nullptr);
    }
    EXPECT_FALSE(base);
    Ref<Note> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.get(), nullptr);
}

// --- cloning ---

class Linked : public BehaviourOf<Linked> {
public:
    int value = 0;
    Ref<GameObject> self;
    Ref<GameObject> child;
    Ref<Linked> sibling;      // another behaviour in the subtree
    Ref<GameObject> outside;  // not in the subtree: kept
    std::vector<Ref<GameObject>> many;
    std::function<Ref<GameObject>()> callback;  // captures a Ref by value
    std::string tag;
    int created = 0;

protected:
    void OnCreate() override { ++created; }
};

TEST(Instantiate, CopiesChildrenBehavioursAndFieldsAndRemapsInnerRefs) {
    SceneHarness h;
    h.Load([](Scene& s) {
        GameObject& outside = s.CreateObject("Outside");
        GameObject& tmpl = s.CreateObject("Arrow");
        tmpl.transform().SetLocalPosition({1, 2, 3});
        GameObject& trail = s.CreateObject("Trail", &tmpl);
        trail.SetActive(false);
        auto inner = trail.AddBehaviour<Linked>();
        inner->tag = "inner";
        auto l = tmpl.AddBehaviour<Linked>();
        l->value = 7;
        l->tag = "outer";
        l->self = &tmpl;
        l->child = &trail;
        l->sibling = inner;
        l->outside = &outside;
        l->many = {&tmpl, &trail, &outside};
        Ref<GameObject> captured = &trail;
        l->callback = [captured] { return captured; };
    });
    GameObject& lane = *FindObject("Outside");
    Ref<GameObject> tmpl = FindObject("Arrow");
    Ref<GameObject> clone = Instantiate(*tmpl, &lane);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->name(), "Arrow(Clone)");
    EXPECT_EQ(clone->parent(), &lane);
    EXPECT_EQ(clone->transform().localPosition(), Vec3(1, 2, 3));
    ASSERT_EQ(clone->children().size(), 1u);
    GameObject* cloneTrail = clone->children()[0];
    EXPECT_EQ(cloneTrail->name(), "Trail");
    EXPECT_FALSE(cloneTrail->activeSelf());

    auto l = clone->GetBehaviour<Linked>();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->value, 7);
    EXPECT_EQ(l->tag, "outer");
    EXPECT_EQ(l->self.get(), clone.get());
    EXPECT_EQ(l->child.get(), cloneTrail);
    EXPECT_EQ(l->sibling.get(), cloneTrail->GetBehaviour<Linked>(/**/).get());
    EXPECT_EQ(l->sibling->tag, "inner");
    EXPECT_EQ(l->outside.get(), &lane);
    ASSERT_EQ(l->many.size(), 3u);
    EXPECT_EQ(l->many[0].get(), clone.get());
    EXPECT_EQ(l->many[1].get(), cloneTrail);
    EXPECT_EQ(l->many[2].get(), &lane);
    EXPECT_EQ(l->callback().get(), cloneTrail);
    EXPECT_EQ(l->created, 2) << "the template's count (1) is copied, then the clone's own OnCreate";
    EXPECT_EQ(l->sibling->created, 0) << "inactive: not created yet";

    // The template is untouched.
    auto t = tmpl->GetBehaviour<Linked>();
    EXPECT_EQ(t->self.get(), tmpl.get());
    EXPECT_EQ(t->callback().get(), tmpl->children()[0]);
}

TEST(Instantiate, OfABehaviourReturnsTheClonesMatchingBehaviour) {
    SceneHarness h;
    h.Load([](Scene& s) {
        GameObject& o = s.CreateObject("T");
        o.AddBehaviour<Note>()->lane = 1;
        o.AddBehaviour<Note>()->lane = 3;
    });
    auto notes = FindObject("T")->GetBehaviours<Note>();
    ASSERT_EQ(notes.size(), 2u);
    Ref<Note> copy = Instantiate(*notes[1]);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->lane, 3);
    EXPECT_NE(&copy->gameObject(), &notes[1]->gameObject());
    EXPECT_EQ(copy->gameObject().parent(), nullptr);
    EXPECT_EQ(h.scenes().current().rootObjects().size(), 2u);
}

// --- events ---

TEST(Events, FireWithNoneDoesNothingAndEachSubscriberOnce) {
    Event<int> e;
    e.Fire(1);
    std::vector<int> got;
    e.Subscribe([&](int v) { got.push_back(v); });
    e.Subscribe([&](int v) { got.push_back(v * 10); });
    e.Fire(2);
    EXPECT_EQ(got, (std::vector<int>{2, 20}));
}

struct FireCase {
    const char* name;
    // What the first callback does during the first fire.
    std::function<void(Event<>&, EventToken self, EventToken other)> action;
    std::vector<std::string> firstFire;
    std::vector<std::string> secondFire;
};

class EventsDuringFire : public ::testing::TestWithParam<FireCase> {};

TEST_P(EventsDuringFire, AreSafe) {
    Event<> e;
    std::vector<std::string> log;
    EventToken a = 0, b = 0;
    bool acted = false;
    a = e.Subscribe([&] {
        log.push_back("a");
        if (!acted) {
            acted = true;
            GetParam().action(e, a, b);
        }
    });
    b = e.Subscribe([&] { log.push_back("b"); });
    e.Fire();
    EXPECT_EQ(log, GetParam().firstFire);
    log.clear();
    e.Fire();
    EXPECT_EQ(log, GetParam().secondFire);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventsDuringFire,
    ::testing::Values(FireCase{"unsubscribe_self",
                               [](Event<>& e, EventToken self, EventToken) { e.Unsubscribe(self); },
                               {"a", "b"},
                               {"b"}},
                      FireCase{"unsubscribe_other",
                               [](Event<>& e, EventToken, EventToken other) { e.Unsubscribe(other); },
                               {"a"},
                               {"a"}},
                      FireCase{"subscribe_new",
                               [](Event<>& e, EventToken, EventToken) {
                                   e.Subscribe([] {});  // must not disturb the running fire
                                   for (int i = 0; i < 100; ++i) e.Subscribe([] {});
                               },
                               {"a", "b"},
                               {"a", "b"}},
                      FireCase{"clear", [](Event<>& e, EventToken, EventToken) { e.Clear(); }, {"a"}, {}},
                      FireCase{"nested_fire",
                               [](Event<>& e, EventToken self, EventToken) {
                                   e.Unsubscribe(self);
                                   e.Fire();
                               },
                               {"a", "b", "b"},
                               {"b"}}),
    [](const auto& info) { return std::string(info.param.name); });

class Listener : public BehaviourOf<Listener> {
public:
    static inline Event<> Beat;
    int heard = 0;

protected:
    void OnCreate() override {
        Beat.Subscribe(*this, [this] { ++heard; });
    }
};

TEST(Events, OwnerBoundSubscriptionsEndWithTheirOwner) {
    SceneHarness h;
    h.Load([](Scene& s) {
        s.CreateObject("A").AddBehaviour<Listener>();
        s.CreateObject("B").AddBehaviour<Listener>();
    });
    auto all = FindBehaviours<Listener>();
    Listener::Beat.Fire();
    Destroy(all[0]->gameObject());
    h.Step();
    Listener::Beat.Fire();
    EXPECT_EQ(all[0]->heard, 1);
    EXPECT_EQ(all[1]->heard, 2);
    EXPECT_EQ(Listener::Beat.size(), 1u);
}

}  // namespace
}  // namespace ac::test
