/*
 * Converts between local and world space by recursing through the parents, with nothing cached, so
 * a change to a parent shows at the next read and each world query costs time in proportion to
 * depth. Setters for world values convert into the parent's space and store only local ones.
 */
#include "platform/core/transform.h"

#include "platform/core/object.h"

namespace ac {

namespace {
// An axis scaled to zero cannot be undone; it maps to 0 rather than infinity.
float SafeInverse(float v) { return std::fabs(v) > 1e-12f ? 1.0f / v : 0.0f; }
}  // namespace

void Transform::SetLocalEulerAngles(Vec3 degrees) {
    // Kept as given, so 370 degrees reads back as 370.
    localEuler_ = degrees;
    localRotation_ = Quat::FromEuler(degrees);
}

void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q;
    localEuler_ = q.ToEuler();
}

Transform* Transform::parent() const {
    GameObject* p = object_->parent();
    return p ? &p->transform() : nullptr;
}

std::size_t Transform::childCount() const { return object_->children().size(); }

Transform& Transform::GetChild(std::size_t index) const { return object_->children()[index]->transform(); }

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Scale, then rotation, then offset: unrotated, with scale 2 and position 10, a local 2
    // becomes 14.
    Vec3 p = localPosition_ + localRotation_.Rotate(Scale(localScale_, local));
    const Transform* up = parent();
    return up ? up->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Transform* up = parent();
    // Undoes the outermost parent first, then this object's steps in reverse: 14 less 10, halved,
    // gives 2 again.
    const Vec3 inParent = up ? up->InverseTransformPoint(world) : world;
    const Vec3 unrotated = localRotation_.Inverse().Rotate(inParent - localPosition_);
    return {unrotated.x * SafeInverse(localScale_.x), unrotated.y * SafeInverse(localScale_.y),
            unrotated.z * SafeInverse(localScale_.z)};
}

Vec3 Transform::position() const {
    const Transform* up = parent();
    return up ? up->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* up = parent();
    localPosition_ = up ? up->InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    const Transform* up = parent();
    return up ? up->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quat world) {
    const Transform* up = parent();
    // World rotation is parent times local, so the parent's inverse must stand on the left.
    SetLocalRotation(up ? up->rotation().Inverse() * world : world);
}

Vec3 Transform::lossyScale() const {
    const Transform* up = parent();
    return up ? Scale(up->lossyScale(), localScale_) : localScale_;
}

}  // namespace ac
