// Recorded pointer input: exact round trip, frame-exact replay, and refusal of damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>

#include "engine/app/application.h"
#include "engine/time/time.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/pointer_recording.h"

using namespace engine;

namespace {

// The round trip and the damage cases both start from this. The damage cases look for pieces of
// its written text, such as "540.5" or "5 up", and one expects a count of 4 events, so a change to
// these values needs a matching change there. Frames may repeat, as 2 does, but must not fall.
PointerRecording Sample() {
  PointerRecording r;
  r.seed = 77;
  r.contentVersion = "fnv1a64:0123456789abcdef";
  r.screenWidth = 1080;
  r.screenHeight = 1920;
  r.frameDelta = 1.0 / 60.0;
  r.options = {{"levels", 5}, {"frames", 40}};
  // Positions that only survive a round trip written in their shortest exact form.
  r.events = {{2, {PointerEventType::Down, {0.1f, 1919.9999f}, 0}},
              {2, {PointerEventType::Move, {1.0f / 3.0f, -7.25e-5f}, 0}},
              {5, {PointerEventType::Up, {540.5f, 960.0f}, 0}},
              {9, {PointerEventType::Cancel, {3.4e38f, 1e-38f}, 3}}};
  return r;
}

// Compares the position byte by byte, so a float that is off in its last bit fails, where a
// comparison with a tolerance would let it pass.
bool SameEvent(const PointerEvent& a, const PointerEvent& b) {
  return a.type == b.type && std::memcmp(&a.position, &b.position, sizeof a.position) == 0 && a.pointerId == b.pointerId;
}

TEST(PointerRecording, RoundTripIsExact) {
  PointerRecording in = Sample();
  std::string error;
  auto out = PointerRecording::Parse(in.ToText(), &error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(out->seed, 77u);
  EXPECT_EQ(out->contentVersion, in.contentVersion);
  EXPECT_EQ(out->screenWidth, 1080);
  EXPECT_EQ(out->screenHeight, 1920);
  EXPECT_EQ(out->frameDelta, in.frameDelta);
  EXPECT_EQ(out->options, in.options);
  ASSERT_EQ(out->events.size(), in.events.size());
  for (size_t i = 0; i < in.events.size(); ++i) {
    EXPECT_EQ(out->events[i].frame, in.events[i].frame) << i;
    EXPECT_TRUE(SameEvent(out->events[i].event, in.events[i].event)) << i;
  }
  EXPECT_EQ(out->ToText(), in.ToText());
}

struct Damage {
  const char* name;
  std::function<void(std::string&)> apply;
  const char* reason;  // part of the message
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedRecording : public testing::TestWithParam<Damage> {};

TEST_P(DamagedRecording, IsRefusedWithItsReason) {
  std::string text = Sample().ToText();
  GetParam().apply(text);
  std::string error;
  EXPECT_FALSE(PointerRecording::Parse(text, &error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Changes only the first match. The piece must be there: find would give npos otherwise, and
// replace throws std::out_of_range for that position.
void Replace(std::string& s, const std::string& from, const std::string& to) { s.replace(s.find(from), from.size(), to); }

// Edits to an event line leave the stored fingerprint out of step too, yet the more telling reason
// is expected where there is one: " tap " must be reported as an unknown type. A changed digit
// still leaves a well-formed event, so it is the fingerprint that shows it. Frame 5 turned into 1
// goes back because the event before it is in frame 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRecording,
    testing::Values(
        Damage{"Empty", [](std::string& s) { s.clear(); }, "empty"},
        Damage{"NotARecording", [](std::string& s) { s = "hello\n"; }, "not a beltrunner pointer recording"},
        Damage{"CutOffMidLine", [](std::string& s) { s.resize(s.size() - 30); }, "cut off"},
        Damage{"CutOffAtALine", [](std::string& s) { s.resize(s.rfind("end ")); }, "end line is missing"},
        Damage{"OneDigitChanged", [](std::string& s) { Replace(s, "540.5", "541.5"); }, "fingerprint does not match"},
        Damage{"EventDropped", [](std::string& s) { Replace(s, "5 up 540.5 960 0\n", ""); }, "counts 4 events"},
        Damage{"AfterTheEnd", [](std::string& s) { s += "12 down 1 1 0\n"; }, "more after the end"},
        Damage{"UnknownType", [](std::string& s) { Replace(s, " up ", " tap "); }, "unknown event type"},
        Damage{"FramesGoBack", [](std::string& s) { Replace(s, "5 up", "1 up"); }, "go back"},
        Damage{"NotFinite", [](std::string& s) { Replace(s, "540.5", "nan"); }, "finite"},
        Damage{"BadPointer", [](std::string& s) { Replace(s, "960 0\n", "960 -1\n"); }, "pointer id"},
        Damage{"HeaderNotJson", [](std::string& s) { Replace(s, "{\"content\"", "{content"); }, "not JSON"},
        Damage{"NoSeed", [](std::string& s) { Replace(s, "\"seed\":77", "\"seeds\":77"); }, "\"seed\""},
        Damage{"HugeScreen", [](std::string& s) { Replace(s, "[1080,1920]", "[1080,99999]"); }, "\"screen\""}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

TEST(PointerReplayer, PushesEachEventInItsRecordedFrameWithDeviceInputOff) {
  Application app;
  PointerRecording rec = Sample();
  // The frame counter need not stand at zero here, so the recorded frames are moved ahead by its
  // present value. The last event then falls 9 frames on, within the 10 that are run.
  for (auto& e : rec.events) e.frame += Time::FrameCount();  // frames of this run
  std::vector<std::pair<uint64_t, PointerEvent>> routed;
  // The UI is not installed in this test, so the hook empties the queue in its place and notes the
  // frame in which each event comes out.
  int phase = app.AddPhaseHook(FramePhase::Input, [&] {
    for (const auto& e : PointerInput::TakeQueued()) routed.emplace_back(Time::FrameCount(), e);
  });
  {
    PointerReplayer replayer(app, rec);
    PointerInput::PushFromDevice({PointerEventType::Down, {1, 1}, 0});  // a mouse over the window
    app.RunFrames(10);
    EXPECT_TRUE(replayer.Finished());
  }
  EXPECT_TRUE(PointerInput::DeviceInputEnabled());
  app.RemovePhaseHook(phase);
  // An equal count also shows that the device press was dropped, as it would have been a fifth
  // event.
  ASSERT_EQ(routed.size(), rec.events.size());
  for (size_t i = 0; i < routed.size(); ++i) {
    EXPECT_EQ(routed[i].first, rec.events[i].frame) << i;
    EXPECT_TRUE(SameEvent(routed[i].second, rec.events[i].event)) << i;
  }
}

TEST(PointerRecorder, StampsEventsWithTheFrameThatRoutesThem) {
  Application app;
  PointerRecording header = Sample();
  // The sample brings four events with it, but the recording below holds just the two pushed here,
  // so the recorder starts with an empty event list.
  PointerRecorder recorder(header);
  int phase = app.AddPhaseHook(FramePhase::Input, [] { PointerInput::TakeQueued(); });
  app.RunFrames(2);
  const uint64_t next = Time::FrameCount() + 1;
  PointerInput::Push({PointerEventType::Down, {10, 20}, 0});  // between frames: routed in the next one
  app.RunFrame();
  PointerInput::PushFromDevice({PointerEventType::Up, {10, 20}, 0});
  app.RunFrame();
  app.RemovePhaseHook(phase);
  const auto& events = recorder.Recording().events;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].frame, next);
  EXPECT_EQ(events[1].frame, next + 1);
  EXPECT_EQ(events[1].event.type, PointerEventType::Up);
}

}  // namespace
