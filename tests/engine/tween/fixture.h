#pragma once
// A headless application with the tween phase installed, stepping 1/60 s frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::SetTimeScale(1.0f);
    engine::tween::Install(app);
  }
  // Tweens left running hold captures of this test's locals.
  void TearDown() override { engine::Tweens::Reset(); }
  // Frames until pred holds (after a frame), at most max; -1 if it never did.
  template <typename Pred>
  int FramesUntil(Pred pred, int max = 10000) {
    for (int i = 1; i <= max; ++i) {
      app.RunFrame();
      if (pred()) return i;
    }
    return -1;
  }
  engine::Application app;
  std::vector<std::string> log;
};
