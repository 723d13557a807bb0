/*
 * Turns argv into an Options struct or an exit status. Options are bound to the fields of one
 * local struct, which CLI11 fills while it parses. Numbers and paths pass through two helpers that
 * receive the raw text and check it themselves; what they throw leaves parse like CLI11's own
 * errors and ends in the same handler.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <limits>

#include <fmt/format.h>

namespace beltrunner {

std::optional<uint64_t> ParseDecimal(const std::string& text, uint64_t max) {
  // The largest uint64_t, 18446744073709551615, has 20 digits. Leading zeros are accepted but
  // count toward the length, so 007 gives 7.
  if (text.empty() || text.size() > 20) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, so the next line can neither pass max nor wrap. With max 255 and
    // value 25, digit 5 gives (255 - 5) / 10 = 25 and is taken, making 255; digit 6 gives 249 / 10
    // = 24 and is refused.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

namespace {

// Finds the integer type behind a target: T stays T, and the specialization below unwraps
// optional<T>, so one AddNumber serves both.
template <class T>
struct NumberOf {
  using type = T;
};
template <class T>
struct NumberOf<std::optional<T>> {
  using type = T;
};

// CLI11 would take "0x10" as 16 and print its whole numeric range for "abc": numbers are read
// here. `target` is an unsigned-or-int count, or an optional one.
template <class Target>
CLI::Option* AddNumber(CLI::App& cli, const std::string& name, Target& target, const std::string& help) {
  using Int = typename NumberOf<Target>::type;
  // The limit follows the target's type, 2147483647 for an int and 4294967295 for a uint32_t, so
  // the cast after the check cannot change the value.
  const uint64_t max = static_cast<uint64_t>(std::numeric_limits<Int>::max());
  // The callback runs during parse, after this function has returned: name and max are captured by
  // copy, while target is a reference and must still exist then.
  return cli.add_option_function<std::string>(
      name,
      [&target, name, max](const std::string& text) {
        const std::optional<uint64_t> value = ParseDecimal(text, max);
        if (!value)
          throw CLI::ValidationError(name, fmt::format("expected a whole number from 0 to {}, got \"{}\"", max, text));
        target = static_cast<Int>(*value);
      },
      help)
      ->type_name("N");
}

// A folder or file name (`kind` "DIR" or "FILE" in the help); an empty one would silently mean
// "the default".
CLI::Option* AddPath(CLI::App& cli, const std::string& name, const char* kind, std::string& target,
                     const std::string& help) {
  return cli.add_option_function<std::string>(
      name,
      [&target, name](const std::string& text) {
        if (text.empty()) throw CLI::ValidationError(name, "the name is empty");
        target = text;
      },
      help)
      ->type_name(kind);
}

}  // namespace

std::variant<Options, int> ParseCommandLine(int argc, char** argv) {
  Options opt;
  CLI::App cli{"BeltRunner: a casual runner game. Drag to steer, snatch belts, trap the chasers."};
  cli.set_version_flag("--version", std::string("beltrunner ") + BELTRUNNER_VERSION);
  cli.add_flag("--headless", opt.headless, "Run without window or audio on the deterministic clock");
  AddNumber(cli, "--frames", opt.frames,
            "Run this many frames, then exit (window: 0 = until closed; headless default 600)");
  AddPath(cli, "--data-dir", "DIR", opt.dataDir, "Folder for the save file and preferences");
  AddPath(cli, "--content", "DIR", opt.contentDir, "Content folder (default: content/)");
  AddNumber(cli, "--seed", opt.seed, "Seed of the random number generator");
  // The names are matched with their exact case. Each one must also be known to ParseLogLevel in
  // app/main.cpp, whose result is dereferenced untested.
  cli.add_option("--log-level", opt.logLevel, "Lowest log level shown: Error, Assert, Warning, Log or Exception")
      ->check(CLI::IsMember({"Error", "Assert", "Warning", "Log", "Exception"}))
      ->type_name("L");
  AddPath(cli, "--screenshot", "FILE", opt.screenshot, "Write a PNG of the last frame to FILE (with a window)");
  cli.add_flag("--check-content", opt.checkContent, "Validate the content, print every error, exit 1 if any");
  cli.add_flag("--dump-save", opt.dumpSave, "Print the save data of the data folder and exit (reads only)");
  auto* autoplay = cli.add_flag("--autoplay", opt.autoplay,
                                 "The game plays itself through the real pointer path: steers, snatches belts, arms "
                                 "traps, rides ziplines, avoids saws and presses next and retry");
  AddNumber(cli, "--levels", opt.levels,
            "End the run (saving first) after N level results, won or failed; exit 1 when no result comes for "
            "5 minutes of game time");
  auto* record = AddPath(cli, "--record", "FILE", opt.record,
                         "Write the run's pointer input, seed and run options to FILE when it ends");
  auto* replay = AddPath(cli, "--replay", "FILE", opt.replay,
                         "Play the pointer input of a recording instead of the mouse, headless, with its seed and "
                         "options; refuses a damaged recording or one of other content");
  auto* storm = AddNumber(cli, "--storm", opt.storm,
                          "Robustness run: N random pointer events (storms anywhere, bursts on buttons) instead of the "
                          "mouse, headless; exit 1 if a level gets two first inputs or two loads overlap");
  cli.add_flag("--editor", opt.editor,
               "Behave as inside the authoring editor: simulated rewarded videos, the \"Ad is not ready!\" toast");
  AddNumber(cli, "--grant-coins", opt.grantCoins, "Earn N coins, flying into the coin panel, once level 1 is ready");
  // A replay, a storm and the autoplayer each produce pointer input, so no two of them go
  // together. Recording may accompany a storm or the autoplayer, but not a replay. Naming a pair
  // once is enough; parse fails when both are given, in either order.
  replay->excludes(record);
  storm->excludes(replay);
  autoplay->excludes(replay);
  autoplay->excludes(storm);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version also leave parse as exceptions, with exit code 0; cli.exit prints their
    // text. Real usage errors get status 2 in place of CLI11's own codes.
    if (e.get_exit_code() == 0) return cli.exit(e);
    std::fprintf(stderr, "beltrunner: %s\n", e.what());
    return 2;
  }
  // The default "Log" looks the same as an explicit --log-level Log, so presence is kept apart.
  // The main program uses it to set the filter again after the start-up scene has loaded.
  opt.logLevelGiven = cli.count("--log-level") > 0;
  return opt;
}

}  // namespace beltrunner
