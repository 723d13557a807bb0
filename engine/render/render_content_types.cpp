// Content classes of the renderer: cameras and the built-in meshes can be authored in scenes
// and templates.
#include "engine/render/render_content_types.h"

#include "engine/content/content_types.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render.h"
#include "engine/render/shape_renderer.h"

namespace engine {

// Describes the renderer's components to the content system as tables of name and setter. Most
// entries pass a member function pointer, so the value type comes from the setter's own parameter;
// changing that parameter also changes what content has to supply.
void RegisterRenderContentTypes() {
  // ShapeRenderer's shape property below takes this enum, so a new primitive needs an entry here
  // before content can name it.
  ContentTypes::Enum<PrimitiveType>("PrimitiveType", {{"Box", PrimitiveType::Box},
                                                      {"Sphere", PrimitiveType::Sphere},
                                                      {"Capsule", PrimitiveType::Capsule},
                                                      {"Cylinder", PrimitiveType::Cylinder},
                                                      {"Plane", PrimitiveType::Plane}});
  ContentTypes::Component<Camera>("Camera")
      .Property("orthographic", &Camera::SetOrthographic)
      .Property("fieldOfView", &Camera::SetFieldOfView)
      .Property("orthographicSize", &Camera::SetOrthographicSize)
      .Property("nearClipPlane", &Camera::SetNearClipPlane)
      .Property("farClipPlane", &Camera::SetFarClipPlane)
      .Property("depth", &Camera::SetDepth)
      .Property("backgroundColor", &Camera::SetBackgroundColor);
  // Only the colour and the ambient term are listed, so content can't set other light values
  // through this table.
  ContentTypes::Component<DirectionalLight>("DirectionalLight")
      .Property("color", &DirectionalLight::SetColor)
      .Property("ambient", &DirectionalLight::SetAmbient);
  ContentTypes::Component<ShapeRenderer>("ShapeRenderer")
      .Property("shape", &ShapeRenderer::SetShape)
      .Property("color", &ShapeRenderer::SetColor);
  // Blend-shape meshes are built in code; content names which one.
  ContentTypes::Enum<render::ProceduralMesh>("ProceduralMesh", {{"Trousers", render::ProceduralMesh::Trousers}});
  // The mesh property needs a handler of its own because content supplies an enum value, whereas
  // SetSharedMesh takes a shared pointer to a finished mesh.
  ContentTypes::Component<BlendShapeMeshRenderer>("BlendShapeMeshRenderer")
      .Property<render::ProceduralMesh>("mesh",
                                [](BlendShapeMeshRenderer& r, const render::ProceduralMesh& v) {
                                  // A value without a branch here sets nothing, so each new
                                  // ProceduralMesh enumerator needs one as well as its name above.
                                  if (v == render::ProceduralMesh::Trousers)
                                    r.SetSharedMesh(std::make_shared<const Mesh>(Mesh::MakeTrousers()));
                                })
      .Property("color", &BlendShapeMeshRenderer::SetColor);
}

}  // namespace engine
