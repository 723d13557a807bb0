// Content classes of the renderer: cameras and the built-in meshes can be authored in scenes
// and templates.
#include "engine/content/content_types.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/render/shape_renderer.h"

namespace engine::render {

// Ties the names used in scenes and templates to component setters. Each property handler receives
// a value of the type given in angle brackets and passes it on, so whatever a setter does for code
// also happens for content.
void RegisterContentTypes() {
  // The strings are what content refers to: "Capsule" selects PrimitiveType::Capsule. Changing one
  // breaks content that uses it.
  ContentTypes::Enum<PrimitiveType>("PrimitiveType", {{"Box", PrimitiveType::Box},
                                                      {"Sphere", PrimitiveType::Sphere},
                                                      {"Capsule", PrimitiveType::Capsule},
                                                      {"Cylinder", PrimitiveType::Cylinder},
                                                      {"Plane", PrimitiveType::Plane}});
  ContentTypes::Component<Camera>("Camera")
      .Property<bool>("orthographic", [](Camera& c, const bool& v) { c.SetOrthographic(v); })
      .Property<float>("fieldOfView", [](Camera& c, const float& v) { c.SetFieldOfView(v); })
      .Property<float>("orthographicSize", [](Camera& c, const float& v) { c.SetOrthographicSize(v); })
      .Property<float>("nearClipPlane", [](Camera& c, const float& v) { c.SetNearClipPlane(v); })
      .Property<float>("farClipPlane", [](Camera& c, const float& v) { c.SetFarClipPlane(v); })
      .Property<float>("depth", [](Camera& c, const float& v) { c.SetDepth(v); })
      .Property<Color>("backgroundColor", [](Camera& c, const Color& v) { c.SetBackgroundColor(v); });
  // Its shape property takes the PrimitiveType enum registered above, while color is a plain Color
  // value.
  ContentTypes::Component<ShapeRenderer>("ShapeRenderer")
      .Property<PrimitiveType>("shape", [](ShapeRenderer& r, const PrimitiveType& v) { r.SetShape(v); })
      .Property<Color>("color", [](ShapeRenderer& r, const Color& v) { r.SetColor(v); });
  // Blend-shape meshes are built in code; content names which one.
  ContentTypes::Enum<ProceduralMesh>("ProceduralMesh", {{"Trousers", ProceduralMesh::Trousers}});
  // Content can only name a mesh here, so the handler turns the enum value into a real Mesh.
  ContentTypes::Component<BlendShapeMeshRenderer>("BlendShapeMeshRenderer")
      .Property<ProceduralMesh>("mesh",
                                [](BlendShapeMeshRenderer& r, const ProceduralMesh& v) {
                                  // Each assignment builds a new mesh, which SetSharedMesh
                                  // validates before accepting. An enumerator added without its
                                  // own branch would be accepted and leave the renderer's mesh as
                                  // it was.
                                  if (v == ProceduralMesh::Trousers)
                                    r.SetSharedMesh(std::make_shared<const Mesh>(Mesh::MakeTrousers()));
                                })
      .Property<Color>("color", [](BlendShapeMeshRenderer& r, const Color& v) { r.SetColor(v); });
}

}  // namespace engine::render
