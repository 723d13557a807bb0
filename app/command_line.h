#pragma once
// The executable's options: one struct, one parser. Adding an option is one field here and one
// line in ParseCommandLine (app/command_line.cpp).
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace beltrunner {

struct Options {
  bool headless = false;
  int frames = 0;
  std::string dataDir;
  std::string contentDir;
  std::optional<uint32_t> seed;
  std::string logLevel = "Log";
  bool logLevelGiven = false;
  std::string screenshot;
  bool checkContent = false;
  bool dumpSave = false;
  bool autoplay = false;  // the game plays itself through the pointer path
  int levels = 0;       // end after this many level results (0: no limit)
  std::string record;   // write the run's pointer input here
  std::string replay;   // play the pointer input of this recording
  uint64_t storm = 0;   // random pointer events of a robustness run
  bool editor = false;  // behave as inside the authoring editor
  std::optional<uint32_t> grantCoins;  // coins earned once level 1 is ready
};

// The options, or the exit status when the program must stop at once: 0 after --help or
// --version (printed), 2 after a usage error (one line on stderr naming the option).
std::variant<Options, int> ParseCommandLine(int argc, char** argv);

// A count or number given on the command line: plain decimal digits only (no sign, no "0x", no
// exponent, no spaces), at most `max`. nullopt otherwise.
std::optional<uint64_t> ParseDecimal(const std::string& text, uint64_t max);

}  // namespace beltrunner
