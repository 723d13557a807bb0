#pragma once
// A tiny component that appends every hook it receives to a shared list, so tests can
// compare the order of what happened.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "tests/support/test_journal.h"

namespace testing_support {

struct RecorderJournalTag {};
inline std::vector<std::string>& Journal() { return TestJournal<RecorderJournalTag>(); }


class Recorder : public engine::Component {
 public:
  explicit Recorder(std::string label = {}) : label_(std::move(label)) {}
  std::string Label() const { return label_.empty() ? gameObject().Name() : label_; }
  void OnCreate() override { Journal().push_back("create " + Label()); }
  void OnEnable() override { Journal().push_back("enable " + Label()); }
  void OnStart() override { Journal().push_back("start " + Label()); }
  void OnTick() override {
    ++ticks;
    if (recordTicks) Journal().push_back("tick " + Label());
  }
  void OnFixedStep() override { ++fixedSteps; }
  void OnLateTick() override {
    if (recordTicks) Journal().push_back("late " + Label());
  }
  void OnDisable() override { Journal().push_back("disable " + Label()); }
  void OnDestroyed() override { Journal().push_back("destroy " + Label()); }
  void OnPause(bool paused) override { Journal().push_back((paused ? "pause " : "resume ") + Label()); }
  void OnQuit() override { Journal().push_back("quit " + Label()); }

  int ticks = 0;
  int fixedSteps = 0;
  bool recordTicks = false;

 private:
  std::string label_;
};

// Same as Recorder but of other classes, so execution orders can differ per class.
class EarlyRecorder : public Recorder {
  using Recorder::Recorder;
};
class LateRecorder : public Recorder {
  using Recorder::Recorder;
};

}  // namespace testing_support
