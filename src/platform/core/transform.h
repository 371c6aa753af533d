#pragma once

// Transform: an object's place in the hierarchy. Local values are relative to
// the parent; world values are derived through the parents on request.
// A point p of this object maps to its parent as
//   localPosition + localRotation * (localScale * p).
// Euler angles are degrees, composed z, then x, then y.

#include <cstddef>

#include "platform/core/math.h"

namespace ac {

class GameObject;
class Transform;
template <class T>
class Ref;
Ref<GameObject> Instantiate(const GameObject& original, GameObject* parent);

class Transform {
public:
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 degrees);
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    // World rotation as Euler angles, each in [0, 360).
    Vec3 eulerAngles() const { return rotation().ToEuler(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::FromEuler(degrees)); }
    // World scale, ignoring any skew from rotated parents.
    Vec3 lossyScale() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation().Rotate(local); }
    Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse().Rotate(world); }
    // Moves by `delta` in world space.
    void Translate(Vec3 delta) { SetPosition(position() + delta); }

    GameObject& gameObject() const { return *object_; }
    Transform* parent() const;
    std::size_t childCount() const;
    Transform& GetChild(std::size_t index) const;

private:
    friend class GameObject;
    friend Ref<GameObject> Instantiate(const GameObject&, GameObject*);
    explicit Transform(GameObject& object) : object_(&object) {}

    GameObject* object_;
    Vec3 localPosition_;
    Vec3 localEuler_;
    Quat localRotation_;
    Vec3 localScale_{1.0f, 1.0f, 1.0f};
};

}  // namespace ac
