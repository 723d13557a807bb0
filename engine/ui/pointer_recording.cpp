/*
 * Records pointer events to a text format and feeds them back on the same frame numbers. The
 * recorder observes events as they are taken from the queue and stamps each with the current
 * frame. ToText writes a magic line, a one-line JSON header, one line per event, and an end line
 * with a count and hash. Parse accepts only that layout and rejects a file at its first fault. The
 * replayer turns device input off and pushes due events from a BeginFrame hook.
 */
#include "engine/ui/pointer_recording.h"

#include <charconv>
#include <cmath>
#include <span>

#include <fmt/format.h>

#include "engine/app/application.h"
#include "engine/io/atomic_file.h"
#include "engine/io/fnv_hash.h"
#include "engine/serialize/bounded_parse.h"
#include "engine/time/time.h"

namespace engine {
namespace {

constexpr std::string_view kMagic = "beltrunner-pointer-recording 1";
constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr int kMaxScreenSide = 16384;
constexpr int kMaxPointerId = 64;

// fmt prints a float with the shortest digits that read back to the same value, so positions
// survive a round trip exactly.
std::string EventLine(const RecordedPointerEvent& r) {
  return fmt::format("{} {} {} {} {}\n", r.frame, PointerEventTypeName(r.event.type), r.event.position.x,
                     r.event.position.y, r.event.pointerId);
}

// Compares with the names the writer uses, so the two directions cannot drift apart. A new event
// type must be added to this list as well.
std::optional<PointerEventType> ParseType(std::string_view word) {
  for (auto t : {PointerEventType::Down, PointerEventType::Up, PointerEventType::Move, PointerEventType::Cancel})
    if (word == PointerEventTypeName(t)) return t;
  return std::nullopt;
}

// Splits on single spaces; empty fields (two spaces, leading or trailing space) are kept so they fail.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    // Two spaces in a row yield an empty field: "5", "", "down". The field count or the number
    // parser then refuses the line.
    size_t sp = line.find(' ', start);
    out.push_back(line.substr(start, sp == std::string_view::npos ? std::string_view::npos : sp - start));
    if (sp == std::string_view::npos) return out;
    start = sp + 1;
  }
}

template <class T>
bool ParseNumber(std::string_view s, T& out) {
  if (s.empty()) return false;
  // The whole field must be consumed, so "12x" fails. from_chars also ignores the locale and
  // accepts no leading space or plus sign.
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

bool ParseHeader(std::string_view line, PointerRecording& rec, std::string& why) {
  // Checked before parsing, so an oversized line costs no JSON work.
  if (line.size() > kMaxHeaderBytes) {
    why = "the run description is too long";
    return false;
  }
  nlohmann::json h;
  std::string perr;
  auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(line.data()), line.size());
  if (!serialize_detail::ParseBounded(bytes, serialize_detail::InputForm::JsonText, 16, h, perr)) {
    why = "the run description is not JSON: " + perr;
    return false;
  }
  if (!h.is_object()) {
    why = "the run description is not a JSON object";
    return false;
  }
  auto need = [&](const char* key, bool ok) {
    if (!ok) why = fmt::format("the run description has no valid \"{}\"", key);
    return ok;
  };
  // The type tests come before get, and the range test before the narrowing cast. A negative,
  // fractional or larger than 32-bit seed is refused.
  if (!need("seed", h.contains("seed") && h["seed"].is_number_unsigned() && h["seed"].get<uint64_t>() <= UINT32_MAX))
    return false;
  rec.seed = static_cast<uint32_t>(h["seed"].get<uint64_t>());
  if (!need("content", h.contains("content") && h["content"].is_string() && !h["content"].get<std::string>().empty()))
    return false;
  rec.contentVersion = h["content"].get<std::string>();
  const auto* screen = h.contains("screen") ? &h["screen"] : nullptr;
  // The order matters: the elements are indexed only once the value is known to be an array of
  // two.
  bool screenOk = screen && screen->is_array() && screen->size() == 2 && (*screen)[0].is_number_unsigned() &&
                  (*screen)[1].is_number_unsigned();
  if (screenOk) {
    auto w = (*screen)[0].get<uint64_t>(), hgt = (*screen)[1].get<uint64_t>();
    // Compared as 64-bit values, so a huge number cannot wrap into range when cast to int. Sides
    // from 1 to 16384 pass.
    screenOk = w >= 1 && hgt >= 1 && w <= kMaxScreenSide && hgt <= kMaxScreenSide;
    if (screenOk) {
      rec.screenWidth = static_cast<int>(w);
      rec.screenHeight = static_cast<int>(hgt);
    }
  }
  if (!need("screen", screenOk)) return false;
  // Zero is a valid delta, and 1.0 is the largest accepted.
  if (!need("frameDelta", h.contains("frameDelta") && h["frameDelta"].is_number() &&
                              std::isfinite(h["frameDelta"].get<double>()) && h["frameDelta"].get<double>() >= 0 &&
                              h["frameDelta"].get<double>() <= 1.0))
    return false;
  rec.frameDelta = h["frameDelta"].get<double>();
  if (!need("options", h.contains("options") && h["options"].is_object())) return false;
  // Only checked to be an object; its contents are passed on as they are.
  rec.options = h["options"];
  return true;
}

// Reads a line such as "120 down 540 960 0". On failure out may be partly filled, so the caller
// must discard it.
bool ParseEvent(std::string_view line, RecordedPointerEvent& out, std::string& why) {
  auto f = Fields(line);
  if (f.size() != 5) {
    why = "an event line needs frame, type, x, y and pointer id";
    return false;
  }
  auto type = ParseType(f[1]);
  if (!ParseNumber(f[0], out.frame)) {
    why = "the frame number is not a whole number";
    return false;
  }
  if (!type) {
    why = fmt::format("unknown event type \"{}\"", f[1].substr(0, 16));
    return false;
  }
  out.event.type = *type;
  // from_chars accepts "inf" and "nan", hence the separate finite tests.
  if (!ParseNumber(f[2], out.event.position.x) || !ParseNumber(f[3], out.event.position.y) ||
      !std::isfinite(out.event.position.x) || !std::isfinite(out.event.position.y)) {
    why = "the position is not two finite numbers";
    return false;
  }
  if (!ParseNumber(f[4], out.event.pointerId) || out.event.pointerId < 0 || out.event.pointerId > kMaxPointerId) {
    why = "the pointer id is not a whole number from 0 to 64";
    return false;
  }
  return true;
}

}  // namespace

std::string PointerRecording::ToText() const {
  nlohmann::json h = {{"seed", seed},
                      {"content", contentVersion},
                      {"screen", {screenWidth, screenHeight}},
                      {"frameDelta", frameDelta},
                      {"options", options}};
  // dump without an indent escapes line breaks inside strings, so the header stays on the single
  // line Parse expects.
  std::string text = std::string(kMagic) + "\n" + h.dump() + "\n";
  for (const auto& e : events) text += EventLine(e);
  Fnv1a64 hash;
  // The hash covers every byte before the end line, including the last newline. Any change to the
  // text above must happen before this point.
  hash.Add(text);
  // Padded to 16 hex digits because Parse demands exactly that length.
  text += fmt::format("end {} {:016x}\n", events.size(), hash.Value());
  return text;
}

std::optional<PointerRecording> PointerRecording::Parse(std::string_view text, std::string* error) {
  PointerRecording rec;
  std::string why;
  size_t lineNo = 0;
  size_t pos = 0;
  bool ended = false;
  auto fail = [&](const std::string& reason) -> std::optional<PointerRecording> {
    if (error) *error = lineNo ? fmt::format("line {}: {}", lineNo, reason) : reason;
    return std::nullopt;
  };
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    // Every line, the last included, must end in a newline, so a truncated write is caught here.
    if (nl == std::string_view::npos) return fail("the last line is cut off (the file is incomplete)");
    std::string_view line = text.substr(pos, nl - pos);
    // Kept because pos moves on, while the hash must stop just before the end line.
    size_t lineStart = pos;
    pos = nl + 1;
    ++lineNo;
    if (ended) return fail("there is more after the end line");
    if (lineNo == 1) {
      if (line != kMagic) return fail("this is not a beltrunner pointer recording of version 1");
      continue;
    }
    if (lineNo == 2) {
      if (!ParseHeader(line, rec, why)) return fail(why);
      continue;
    }
    // Event lines begin with a frame number, so this prefix cannot be mistaken for one.
    if (line.starts_with("end ")) {
      auto f = Fields(line);
      size_t count = 0;
      uint64_t stored = 0;
      // Comparing the returned pointer with the field's end makes sure all 16 characters were hex
      // digits; that many always fit in 64 bits.
      if (f.size() != 3 || !ParseNumber(f[1], count) || f[2].size() != 16 ||
          std::from_chars(f[2].data(), f[2].data() + 16, stored, 16).ptr != f[2].data() + 16)
        return fail("the end line is malformed");
      // Tested before the hash so that lost or added lines get the more telling message.
      if (count != rec.events.size())
        return fail(fmt::format("the end line counts {} events but the file holds {}", count, rec.events.size()));
      Fnv1a64 hash;
      hash.Add(text.substr(0, lineStart));
      if (hash.Value() != stored) return fail("the fingerprint does not match: the file was changed or damaged");
      ended = true;
      continue;
    }
    RecordedPointerEvent ev;
    if (!ParseEvent(line, ev, why)) return fail(why);
    // Equal frames are allowed, since one frame can hold several events. PushDue relies on this
    // order because it stops at the first event that is not yet due.
    if (!rec.events.empty() && ev.frame < rec.events.back().frame) return fail("the frame numbers go back");
    rec.events.push_back(ev);
  }
  // Zero makes fail leave out the line number, as these faults belong to the whole file.
  lineNo = 0;
  if (text.empty()) return fail("the file is empty");
  if (!ended) return fail("the end line is missing (the file is incomplete)");
  return rec;
}

std::optional<PointerRecording> PointerRecording::Load(const std::filesystem::path& path, std::string* error) {
  std::string readError;
  auto text = AtomicFile::ReadText(path, &readError);
  if (!text) {
    if (error) *error = fmt::format("cannot read the recording {}: {}", path.string(), readError);
    return std::nullopt;
  }
  std::string why;
  auto rec = Parse(*text, &why);
  if (!rec && error) *error = fmt::format("the recording {} is damaged: {}", path.string(), why);
  return rec;
}

PointerRecorder::PointerRecorder(PointerRecording header) : recording_(std::move(header)) {
  recording_.events.clear();
  // The callback captures this, so the recorder must stay at the same address while registered.
  // The frame is the one in which the event is taken, not the one in which it was pushed.
  observerId_ = PointerInput::AddObserver([this](const PointerEvent& e) {
    recording_.events.push_back({Time::FrameCount(), e});
  });
}

PointerRecorder::~PointerRecorder() {
  if (observerId_) PointerInput::RemoveObserver(observerId_);
}

bool PointerRecorder::Finish(const std::filesystem::path& path, std::string* error) {
  // Recording stops before the text is built. Zeroing the id keeps the destructor from removing
  // the observer again.
  if (observerId_) PointerInput::RemoveObserver(observerId_);
  observerId_ = 0;
  const std::string text = recording_.ToText();
  return AtomicFile::TryWrite(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                              error);
}

PointerReplayer::PointerReplayer(Application& app, PointerRecording recording)
    : app_(app), recording_(std::move(recording)) {
  PointerInput::SetDeviceInputEnabled(false);
  // The hook captures this as well, so the destructor must remove it before the object goes away.
  hookId_ = app_.AddPhaseHook(FramePhase::BeginFrame, [this] { PushDue(); });
}

PointerReplayer::~PointerReplayer() {
  app_.RemovePhaseHook(hookId_);
  PointerInput::SetDeviceInputEnabled(true);
}

void PointerReplayer::PushDue() {
  const uint64_t frame = Time::FrameCount();
  // With events at frames 3, 3 and 5, frame 3 pushes two and leaves the third. Using <= means an
  // event whose frame has already passed is pushed late rather than blocking the rest.
  while (next_ < recording_.events.size() && recording_.events[next_].frame <= frame)
    PointerInput::Push(recording_.events[next_++].event);
}

}  // namespace engine
