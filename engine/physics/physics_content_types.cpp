// Authored fields of the physics components, as content files write them:
//   { "type": "RigidBody", "mass": 2, "isKinematic": true, "constraints": ["FreezeRotationX", "FreezeRotationZ"] }
//   { "type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [1, 1, 3] }
//   { "type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "direction": "Y" }
//   { "type": "SphereCollider", "collisionGroup": 2, "collisionMask": 4294967293 }  (bits; meets all but group 2)
#include "engine/physics/physics_content_types.h"

#include "engine/content/content_types.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {
namespace {

// The values are the axis indices CapsuleCollider::SetDirection takes, so the direction field can
// cast one straight to int; renumbering them would turn capsules onto another axis.
enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

// The fields every collider shares.
template <class T>
ContentTypes::Builder<T> ColliderFields(ContentTypes::Builder<T> b) {
  // The setters are named through T, which inherits them from Collider, so one list serves the
  // box, sphere and capsule.
  b.template Property("isTrigger", &T::SetIsTrigger)
      .template Property("center", &T::SetCenter)
      .template Property("collisionGroup", &T::SetCollisionGroup)
      .template Property("collisionMask", &T::SetCollisionMask);
  // The chain above is run for its effect on b; returning b lets the caller go on to add the
  // shape's own fields.
  return b;
}

}  // namespace

void RegisterPhysicsContentTypes() {
  using RC = RigidBodyConstraints;
  ContentTypes::Enum<RC>("RigidBodyConstraints",
                         {{"None", RC::None},
                          {"FreezePositionX", RC::FreezePositionX},
                          {"FreezePositionY", RC::FreezePositionY},
                          {"FreezePositionZ", RC::FreezePositionZ},
                          {"FreezeRotationX", RC::FreezeRotationX},
                          {"FreezeRotationY", RC::FreezeRotationY},
                          {"FreezeRotationZ", RC::FreezeRotationZ},
                          {"FreezePosition", RC::FreezePosition},
                          {"FreezeRotation", RC::FreezeRotation},
                          {"FreezeAll", RC::FreezeAll}});
  ContentTypes::Enum<CapsuleDirection>("CapsuleDirection",
                                       {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}});

  ContentTypes::Component<RigidBody>("RigidBody")
      .Property("mass", &RigidBody::SetMass)
      .Property("drag", &RigidBody::SetDrag)
      .Property("angularDrag", &RigidBody::SetAngularDrag)
      .Property("isKinematic", &RigidBody::SetIsKinematic)
      .Property("useGravity", &RigidBody::SetUseGravity)
      // A list of flags, combined: ["FreezeRotationX", "FreezeRotationZ"].
      .Property<std::vector<RC>>("constraints", [](RigidBody& b, const std::vector<RC>& flags) {
        // Starting from None means an empty list passes None on. The flags are merged first, so
        // SetConstraints is called once with the whole set.
        RC all = RC::None;
        for (RC f : flags) all = all | f;
        b.SetConstraints(all);
      });

  // A negative size is stored as written; BoxCollider::Describe halves its absolute value, so -3
  // at scale 1 gives a half extent of 1.5.
  ColliderFields(ContentTypes::Component<BoxCollider>("BoxCollider"))
      .Property("size", &BoxCollider::SetSize);
  ColliderFields(ContentTypes::Component<SphereCollider>("SphereCollider"))
      .Property("radius", &SphereCollider::SetRadius);
  // Radius and height can be set in either order, since neither setter checks the other. Describe
  // raises the height to the diameter: radius 0.5 with height 0.2 at scale 1 gives height 1.
  ColliderFields(ContentTypes::Component<CapsuleCollider>("CapsuleCollider"))
      .Property("radius", &CapsuleCollider::SetRadius)
      .Property("height", &CapsuleCollider::SetHeight)
      .Property<CapsuleDirection>("direction",
                                  [](CapsuleCollider& c, const CapsuleDirection& v) { c.SetDirection(int(v)); });
}

}  // namespace engine
