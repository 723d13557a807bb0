#pragma once
// A run's pointer input on file, and the two frame hooks that write and replay it.
//
// The file is text, one record a line:
//   beltrunner-pointer-recording 1
//   {"seed":5489,"content":"…","screen":[1080,1920],"frameDelta":0.016666666666666666,"options":{…}}
//   <frame> <down|up|move|cancel> <x> <y> <pointer id>      (one line an event, frames never go back)
//   end <event count> <fingerprint of every byte above, 16 hex digits>
// The last line makes a cut-off, edited or corrupted file detectable: the reader refuses it
// instead of replaying something else than what was recorded. Positions are written in their
// shortest exact form, so a replay pushes bit-identical events.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/pointer_input.h"

namespace engine {

class Application;

struct RecordedPointerEvent {
  uint64_t frame = 0;  // the frame whose Input phase routed the event
  PointerEvent event;
};

struct PointerRecording {
  uint32_t seed = 0;
  std::string contentVersion;  // the content fingerprint of the run
  int screenWidth = 0;
  int screenHeight = 0;
  double frameDelta = 0;          // the fixed frame delta of the run; 0 for a real-time run
  nlohmann::json options = nlohmann::json::object();  // the run options that shape what happens
  std::vector<RecordedPointerEvent> events;

  std::string ToText() const;
  // The recording in text, or nullopt with the reason (line number and what is wrong) in *error.
  static std::optional<PointerRecording> Parse(std::string_view text, std::string* error);
  // Reads and parses a file; nullopt with a message that names the file.
  static std::optional<PointerRecording> Load(const std::filesystem::path& path, std::string* error);
};

// Appends every pointer event the router takes to a recording, stamped with its frame, and
// writes the file (atomically) on Finish. Remove it, or Finish, before the application dies.
class PointerRecorder {
 public:
  explicit PointerRecorder(PointerRecording header);
  ~PointerRecorder();
  PointerRecorder(const PointerRecorder&) = delete;
  PointerRecorder& operator=(const PointerRecorder&) = delete;

  const PointerRecording& Recording() const { return recording_; }
  // The run options written with the events (what is set here before Finish is kept).
  nlohmann::json& Options() { return recording_.options; }
  // Stops observing and writes the file; false with the reason in *error.
  bool Finish(const std::filesystem::path& path, std::string* error);

 private:
  PointerRecording recording_;
  int observerId_ = 0;
};

// Pushes each recorded event at the start of its frame, so the router takes it in the same
// frame as in the recorded run. Switches device input off while it is installed.
class PointerReplayer {
 public:
  PointerReplayer(Application& app, PointerRecording recording);
  ~PointerReplayer();
  PointerReplayer(const PointerReplayer&) = delete;
  PointerReplayer& operator=(const PointerReplayer&) = delete;

  size_t Replayed() const { return next_; }
  bool Finished() const { return next_ >= recording_.events.size(); }
  const PointerRecording& Recording() const { return recording_; }

 private:
  void PushDue();

  Application& app_;
  PointerRecording recording_;
  size_t next_ = 0;
  int hookId_ = 0;
};

}  // namespace engine
