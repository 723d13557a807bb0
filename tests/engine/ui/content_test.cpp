/*
 * Writes small JSON prefabs to a temporary content folder, loads them through the content database
 * and checks the interface they become. The first test follows a good window all the way:
 * instantiate, lay out, draw one frame, then click its button and see a component method run. The
 * second feeds bad fields and an unregistered operation, and shows that the former surface as load
 * errors and the latter only when clicked. Component types and operations are registered by name
 * before a prefab that uses them is loaded.
 */
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/log/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_actions.h"
#include "engine/ui/ui_content_types.h"
#include "tests/engine/content/content_test_util.h"

using namespace engine;

namespace {

class UiProbe : public Component {
 public:
  int hits = 0;
  void _Hit() { ++hits; }
};

// UiProbe sits on the root while the button is two levels down, so the click test also proves that
// target "." leads from the button to the root's component. The panel is no raycast target and
// leaves clicks to the button.
const char* kWindow = R"({ "name": "Window", "components": [
    { "type": "Canvas", "sortingOrder": 3 },
    { "type": "CanvasGroup", "alpha": 0.5, "interactable": true },
    { "type": "UiProbe" } ],
  "children": [
    { "name": "Panel", "components": [
        { "type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-100, -100] },
        { "type": "Image", "color": [0, 0, 1, 1], "raycastTarget": false } ],
      "children": [
        { "name": "Play", "components": [
            { "type": "LayoutRect", "anchoredPosition": [0, -200, 0], "sizeDelta": [300, 120] },
            { "type": "Image", "color": [1, 0, 0, 1] },
            { "type": "Button", "onClickCalls": [ { "target": ".", "method": "UiProbe._Hit" } ] } ] },
        { "name": "Label", "components": [
            { "type": "LayoutRect", "sizeDelta": [600, 100] },
            { "type": "Text", "text": "Play", "fontSize": 48, "horizontalAlignment": "Center",
              "verticalAlignment": "Middle", "font": "fonts/DejaVuSans.ttf" } ] } ] } ] })";

TEST(UiContent, AuthoredWindowLoadsLaysOutDrawsAndClicksItsBoundOperation) {
  Application app;
  ui::Install(app);
  RegisterUiContentTypes();
  ContentTypes::Component<UiProbe>("UiProbe");
  UiActions::Register("UiProbe._Hit", &UiProbe::_Hit);
  test::TempContent content;
  content.Write("prefabs/Window.prefab", kWindow);
  content.Write("fonts/DejaVuSans.ttf", "");  // replaced below by the real file
  // The target already exists from the write above, and copy_file reports an error for an existing
  // file unless overwrite_existing is given.
  std::filesystem::copy_file(std::string(BELTRUNNER_SOURCE_DIR) + "/content/fonts/DejaVuSans.ttf",
                             content.Dir() / "fonts/DejaVuSans.ttf",
                             std::filesystem::copy_options::overwrite_existing);
  ContentDatabase db(content.Dir());
  std::vector<ContentError> errors;
  SceneObject* window = db.InstantiateInto(*db.LoadPrefab("prefabs/Window.prefab"), Placement::Own(), errors);
  ASSERT_NE(window, nullptr);
  for (auto& e : errors) ADD_FAILURE() << e.ToString();

  EXPECT_EQ(window->GetComponent<Canvas>()->SortingOrder(), 3);
  LayoutRect* play = window->transform().Find("Panel/Play")->gameObject().GetComponent<LayoutRect>();
  auto corners = play->GetWorldCorners();
  // The panel is centred on (540, 960), so the button's centre is (540, 960 - 200) = (540, 760).
  // Half of 300x120 off that gives (390, 700).
  EXPECT_NEAR(corners[0].x, 390, 1e-3f);
  EXPECT_NEAR(corners[0].y, 700, 1e-3f);
  EXPECT_NEAR(window->transform().Find("Panel")->gameObject().GetComponent<LayoutRect>()->Rect().width, 980, 1e-3f);

  app.RunFrames(1);
  const auto& quads = ui::FrameDrawList().Quads();
  ASSERT_EQ(quads.size(), 2u + 4u);  // panel, button, "Play"
  EXPECT_FLOAT_EQ(quads[0].color.a, 0.5f);

  // Both events are queued before the frame, at the button's centre, so a single frame has to turn
  // the pair into one click.
  PointerInput::Push({PointerEventType::Down, {540, 760}, 0});
  PointerInput::Push({PointerEventType::Up, {540, 760}, 0});
  app.RunFrames(1);
  EXPECT_EQ(window->GetComponent<UiProbe>()->hits, 1);
}

TEST(UiContent, BadWidgetFieldsAreContentErrorsAndUnknownOperationsAreLogged) {
  Application app;
  RegisterUiContentTypes();
  UiActions::Clear();
  test::TempContent content;
  content.Write("prefabs/Bad.prefab", R"({ "name": "Bad", "components": [
      { "type": "Canvas", "renderMode": "Sideways" },
      { "type": "Text", "font": "fonts/Missing.ttf" },
      { "type": "Button", "onClickCalls": [ { "method": "Nobody._Home" } ] } ] })");
  ContentDatabase db(content.Dir());
  std::vector<ContentError> errors;
  SceneObject* bad = db.InstantiateInto(*db.LoadPrefab("prefabs/Bad.prefab"), Placement::Own(), errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].field, "Canvas.renderMode");
  EXPECT_EQ(errors[1].field, "Text.font");
  ASSERT_NE(bad, nullptr);
  // Capturing starts after loading, so the message found can only come from the click.
  LogCapture capture;
  PointerEventData e;
  bad->GetComponent<Button>()->OnPointerClick(e);
  EXPECT_TRUE(capture.Contains(LogType::Error, "Bad: no interface operation named 'Nobody._Home' is registered."));
}

}  // namespace
