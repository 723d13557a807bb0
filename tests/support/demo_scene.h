#pragma once
// A small scene built in code that shows what the renderer draws: a camera tagged
// "MAINCamera", a ground plane, a box, a sphere, a capsule, a cylinder and a pair of
// blend-shape trousers half dropped, and an overlay canvas with a title text on a
// translucent panel and a picture. Used by the screenshot test and the render benchmark.
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class Camera;
class Image;
class SceneObject;
class Text;

struct DemoShape {
  std::string name;
  SceneObject* object = nullptr;
  Color color{1, 1, 1, 1};
  Vec3 visiblePoint{0};  // a world point on the shape's surface facing the camera
};

struct DemoScene {
  Camera* camera = nullptr;
  std::vector<DemoShape> shapes;  // box, sphere, capsule, cylinder, trousers (plane not listed)
  SceneObject* ground = nullptr;
  Image* panel = nullptr;     // behind the title
  Text* title = nullptr;      // "BeltRunner"
  Image* picture = nullptr;   // the PNG, when a picture path was given
};

// Builds the scene in the active scene. `picturePath` is a content path of a PNG ("" for none).
DemoScene BuildDemoScene(const std::string& picturePath = "");

// Writes a 64x64 PNG in four flat quadrants (top-left red, top-right green,
// bottom-left blue, bottom-right white) to `file`; false when it cannot be written.
bool WriteDemoPicture(const std::string& file);
// The quadrant colours of WriteDemoPicture: top-left, top-right, bottom-left, bottom-right.
inline const Color kDemoPictureQuadrants[4] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1),
                                               Color(1, 1, 1, 1)};

}  // namespace engine
