// Scene objects: transforms through the hierarchy, re-parenting, finding.

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "support/scene_harness.h"

namespace ac::test {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct EulerCase {
    Vec3 euler;
    Vec3 point;
    Vec3 rotated;
};

class EulerRotation : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRotation, AppliesZThenXThenYAndRoundTrips) {
    const auto& c = GetParam();
    const Quat q = Quat::FromEuler(c.euler);
    ExpectNear(q.Rotate(c.point), c.rotated);
    const Quat back = Quat::FromEuler(q.ToEuler());
    ExpectNear(back.Rotate({1, 2, 3}), q.Rotate({1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, EulerRotation,
    ::testing::Values(EulerCase{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}}, EulerCase{{0, 0, -90}, {1, 0, 0}, {0, -1, 0}},
                      EulerCase{{90, 0, 0}, {0, 1, 0}, {0, 0, 1}}, EulerCase{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
                      // z first: (1,0,0) -> (0,1,0), then x by 90: -> (0,0,1)
                      EulerCase{{90, 0, 90}, {1, 0, 0}, {0, 0, 1}}, EulerCase{{30, 45, 60}, {0, 0, 0}, {0, 0, 0}},
                      EulerCase{{10, 200, 300}, {0, 0, 0}, {0, 0, 0}}));

TEST(Transform, WorldValuesComposeThroughParentsAndSetPositionInverts) {
    SceneHarness h;
    h.Load([](Scene& s) {
        GameObject& root = s.CreateObject("Root");
        root.transform().SetLocalPosition({10, 0, 0});
        root.transform().SetLocalEulerAngles({0, 0, 90});
        root.transform().SetLocalScale({2, 2, 1});
        GameObject& child = s.CreateObject("Child", &root);
        child.transform().SetLocalPosition({1, 0, 0});
        child.transform().SetLocalEulerAngles({0, 0, 45});
    });
    Transform& root = FindObject("Root")->transform();
    Transform& child = FindObject("Root")->FindChild("Child")->transform();
    ExpectNear(child.position(), {10, 2, 0});
    EXPECT_NEAR(child.eulerAngles().z, 135.0f, 1e-3f);
    ExpectNear(child.lossyScale(), {2, 2, 1});
    ExpectNear(root.InverseTransformPoint(child.position()), {1, 0, 0});
    child.SetPosition({10, -4, 0});
    ExpectNear(child.localPosition(), {-2, 0, 0});
    ExpectNear(child.position(), {10, -4, 0});
    child.SetEulerAngles({0, 0, 0});
    EXPECT_NEAR(child.localEulerAngles().z, 270.0f, 1e-3f);
    ExpectNear(child.TransformDirection({1, 0, 0}), {1, 0, 0});
}

TEST(Transform, SetParentKeepsTheWorldPlaceOrTheLocalValues) {
    SceneHarness h;
    h.Load([](Scene& s) {
        GameObject& a = s.CreateObject("A");
        a.transform().SetLocalPosition({5, 5, 0});
        a.transform().SetLocalScale({2, 2, 2});
        GameObject& b = s.CreateObject("B");
        b.transform().SetLocalPosition({1, 1, 0});
    });
    GameObject& a = *FindObject("A");
    GameObject& b = *FindObject("B");
    b.SetParent(&a);
    ExpectNear(b.transform().position(), {1, 1, 0});
    ExpectNear(b.transform().localPosition(), {-2, -2, 0});
    ExpectNear(b.transform().lossyScale(), {1, 1, 1});
    b.SetParent(nullptr, /*worldPositionStays=*/false);
    ExpectNear(b.transform().position(), {-2, -2, 0});
    EXPECT_EQ(h.scenes().current().rootObjects().size(), 2u);
    a.SetParent(&b);
    b.SetParent(&a);  // would make a cycle: refused
    EXPECT_EQ(b.parent(), nullptr);
    EXPECT_EQ(a.parent(), &b);
}

class Marker : public BehaviourOf<Marker> {
public:
    int id = 0;
};

TEST(Objects, FindingBehavioursInChildrenParentsAndScenes) {
    SceneHarness h;
    h.Load([](Scene& s) {
        GameObject& panel = s.CreateObject("Panel");
        GameObject& hidden = s.CreateObject("Hidden", &panel);
        GameObject& row = s.CreateObject("Row", &panel);
        hidden.AddBehaviour<Marker>()->id = 1;
        hidden.SetActive(false);
        row.AddBehaviour<Marker>()->id = 2;
        s.CreateObject("Button", &row).AddBehaviour<Marker>()->id = 3;
    });
    GameObject& panel = *FindObject("Panel");
    EXPECT_EQ(panel.GetBehaviourInChildren<Marker>()->id, 2);
    EXPECT_EQ(panel.GetBehaviourInChildren<Marker>(true)->id, 1);
    EXPECT_EQ(panel.GetBehavioursInChildren<Marker>().size(), 2u);
    EXPECT_EQ(panel.GetBehavioursInChildren<Marker>(true).size(), 3u);
    EXPECT_EQ(panel.FindChild("Row/Button")->GetBehaviourInParent<Marker>()->id, 3);
    EXPECT_EQ(FindBehaviour<Marker>()->id, 2);
    EXPECT_EQ(FindBehaviour<Marker>(true)->id, 1);
    EXPECT_EQ(FindBehaviours<Marker>().size(), 2u);
    EXPECT_FALSE(FindObject("Hidden"));
    EXPECT_EQ(panel.FindChild("Nope"), nullptr);
    EXPECT_FALSE(panel.GetBehaviour<Marker>());
}

TEST(Objects, SiblingOrderCanBeChanged) {
    SceneHarness h;
    h.Load([](Scene& s) {
        GameObject& p = s.CreateObject("P");
        for (const char* n : {"a", "b", "c"}) s.CreateObject(n, &p);
    });
    GameObject& p = *FindObject("P");
    p.FindChild("c")->SetSiblingIndex(0);
    ASSERT_EQ(p.children().size(), 3u);
    EXPECT_EQ(p.children()[0]->name(), "c");
    EXPECT_EQ(p.children()[2]->name(), "b");
    EXPECT_EQ(p.FindChild("b")->siblingIndex(), 2);
}

}  // namespace
}  // namespace ac::test
