// The two drivers of the loop: headless on the fixed delta, real time paced to the target rate.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "engine/app/application.h"
#include "engine/time/time.h"

TEST(Application, HeadlessRunsOnTheFixedDeltaAndSimulatedRealTime) {
  engine::Application app;
  app.RunFrames(120);
  EXPECT_EQ(engine::Time::FrameCount(), 120u);
  EXPECT_FLOAT_EQ(engine::Time::UnscaledDeltaTime(), 1.0f / 60.0f);
  EXPECT_NEAR(engine::Time::RealtimeSinceStartup(), 2.0, 1e-9);
  EXPECT_NEAR(engine::Time::TimeSinceStart(), 2.0, 1e-9);
}

TEST(Application, RealtimeDriverSleepsToTheTargetFrameRate) {
  engine::Application::Options options;
  options.realtime = true;
  engine::Application app(options);
  engine::Time::SetTargetFrameRate(50);
  app.RunFrame();  // the first frame measures from construction; pace from here
  const double realStart = engine::Time::RealtimeSinceStartup();
  const auto wallStart = std::chrono::steady_clock::now();
  app.RunRealtime(6);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  EXPECT_EQ(engine::Time::FrameCount(), 7u);
  // Six paced frames of 20 ms: at least five full intervals pass (a lower bound only, so a
  // slow machine cannot fail it), and the clock reads the measured time, not a fixed delta.
  EXPECT_GE(wall, 5 * 0.02);
  EXPECT_GE(engine::Time::RealtimeSinceStartup() - realStart, 5 * 0.02 * 0.95);
  EXPECT_GE(engine::Time::UnscaledDeltaTime(), 0.015f);
}

TEST(Application, QuitInsideAFrameEndsTheLoopAfterThatFrame) {
  engine::Application app;
  app.AddPhaseHook(engine::FramePhase::Input, [&app] {
    if (engine::Time::FrameCount() == 3) app.Quit();
  });
  app.RunFrames(10);
  EXPECT_TRUE(app.HasQuit());
  EXPECT_EQ(engine::Time::FrameCount(), 3u);
}

// Hooks that add or remove hooks of the phase that is running them: one added waits for the next
// run of the phase, one removed does not run again (its owner may be gone), whether it is later in
// the same run or the hook removing itself.
TEST(Application, PhaseHooksAddedOrRemovedWhileTheirPhaseRuns) {
  struct Case {
    const char* name;
    // What the first hook, "A", does in the first frame, given the ids of "B" and "C" after it.
    std::function<void(engine::Application&, std::string&, int a, int b)> firstFrame;
    const char* calls;  // the hooks' calls over three frames, a frame ending in '|'
  };
  const Case cases[] = {
      {"nothing changes", [](engine::Application&, std::string&, int, int) {}, "ABC|ABC|ABC|"},
      {"one added waits for the next run",
       [](engine::Application& app, std::string& calls, int, int) {
         app.AddPhaseHook(engine::FramePhase::Input, [&calls] { calls += 'D'; });
       },
       "ABC|ABCD|ABCD|"},
      {"one later in the run removed",
       [](engine::Application& app, std::string&, int, int b) { app.RemovePhaseHook(b); }, "AC|AC|AC|"},
      {"the running one removes itself",
       [](engine::Application& app, std::string&, int a, int) { app.RemovePhaseHook(a); }, "ABC|BC|BC|"},
  };
  for (const Case& c : cases) {
    engine::Application app;
    std::string calls;
    int a = 0;
    int b = 0;
    a = app.AddPhaseHook(engine::FramePhase::Input, [&] {
      calls += 'A';
      if (engine::Time::FrameCount() == 1) c.firstFrame(app, calls, a, b);
    });
    b = app.AddPhaseHook(engine::FramePhase::Input, [&calls] { calls += 'B'; });
    app.AddPhaseHook(engine::FramePhase::Input, [&calls] { calls += 'C'; });
    app.AddPhaseHook(engine::FramePhase::EndFrame, [&calls] { calls += '|'; });
    app.RunFrames(3);
    EXPECT_EQ(calls, c.calls) << c.name;
  }
}
