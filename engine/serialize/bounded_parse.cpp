/*
 * Turns JSON text or CBOR bytes into a document while enforcing limits on depth and declared
 * lengths. CBOR is first walked by ScanCbor, which allocates nothing per item except its stack of
 * open containers; only input that passes reaches the library's reader. Both forms then go through
 * sax_parse, whose events drive BoundedBuilder. A builder callback that returns false stops the
 * parse, and its message becomes the caller's error. On failure the partly built document is
 * discarded.
 */
#include "engine/serialize/bounded_parse.h"

#include <new>
#include <utility>
#include <vector>

namespace engine::serialize_detail {

namespace {

using json = nlohmann::json;

// A DOM builder for nlohmann's SAX interface that enforces the limits while the document grows.
class BoundedBuilder {
 public:
  BoundedBuilder(json& root, std::size_t inputSize, std::size_t maxDepth)
      : root_(root), inputSize_(inputSize), maxDepth_(maxDepth) {}

  const std::string& Error() const { return error_; }

  bool null() { return Put(json(nullptr)); }
  bool boolean(bool v) { return Put(json(v)); }
  bool number_integer(json::number_integer_t v) { return Put(json(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return Put(json(v)); }
  bool number_float(json::number_float_t v, const json::string_t&) { return Put(json(v)); }
  bool string(json::string_t& v) { return Put(json(std::move(v))); }
  bool binary(json::binary_t& v) { return Put(json::binary(std::move(v))); }

  bool start_object(std::size_t len) { return CheckLength(len) && Open(json::object()); }
  bool key(json::string_t& k) {
    // Without this check the later value would silently replace the earlier one when Place writes
    // to the same slot.
    if (stack_.back()->contains(k)) return Fail("duplicate key \"" + k + "\"");
    // Held until the value's event arrives, when Place uses it as the slot name.
    key_ = std::move(k);
    return true;
  }
  bool end_object() {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t len) { return CheckLength(len) && Open(json::array()); }
  bool end_array() {
    stack_.pop_back();
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const json::exception& ex) { return Fail(ParseErrorMessage(ex)); }

 private:
  bool Fail(std::string message) {
    // Keeps the first message, which is closest to the cause.
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  // Every element costs at least one input byte, so a longer declared length is a lie; refusing
  // it keeps a forged header from driving allocation or a long loop.
  bool CheckLength(std::size_t len) {
    // The library passes -1 when the length isn't known in advance, as for JSON text, so that
    // value is let through.
    if (len != static_cast<std::size_t>(-1) && len > inputSize_)
      return Fail("declared length " + std::to_string(len) + " exceeds the input size (" + std::to_string(inputSize_) +
                  " bytes)");
    return true;
  }

  // Puts a value where the parse currently stands: at the root, at the end of the open array, or
  // under the pending key of the open object. The returned pointer lets Open make a new container
  // the current parent.
  json* Place(json&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.get_ref<json::array_t&>().push_back(std::move(v));
      return &parent.get_ref<json::array_t&>().back();
    }
    json& slot = parent.get_ref<json::object_t&>()[key_];
    slot = std::move(v);
    return &slot;
  }

  bool Put(json&& v) {
    Place(std::move(v));
    return true;
  }

  bool Open(json&& container) {
    // Tested before the push, so maxDepth 2 admits [[1]] but refuses [[[1]]]; an empty container
    // counts as a level too.
    if (stack_.size() >= maxDepth_) return Fail("nesting deeper than " + std::to_string(maxDepth_) + " levels");
    // Parent pointers stay valid: a parent grows again only after this child is closed.
    stack_.push_back(Place(std::move(container)));
    return true;
  }

  json& root_;
  std::size_t inputSize_;
  std::size_t maxDepth_;
  // Containers still open, outermost first. The pointers lead into the document under root_, which
  // owns the values.
  std::vector<json*> stack_;
  std::string key_;
  std::string error_;
};

}  // namespace

// Reads one item head per turn and keeps open containers on an explicit stack, so nesting can't
// exhaust the call stack. A finished item is counted in its parent, which may finish the parent in
// turn; the scan ends when an item finishes with no container open. Bytes 82 01 02 push an array
// with 2 items due, and the two integers bring that to 1 and then 0, which completes the document.
bool ScanCbor(std::span<const std::uint8_t> bytes, std::size_t maxDepth, std::string& error) {
  struct Open {
    std::uint64_t remaining;  // items still due in a definite container
    bool indefinite;
    bool map;
    std::uint64_t seen;  // items seen in an indefinite container
  };
  std::vector<Open> stack;
  const std::size_t size = bytes.size();
  std::size_t pos = 0;
  auto fail = [&](const std::string& what) {
    error = what + " at byte " + std::to_string(pos);
    return false;
  };
  // Reads one head; false at a truncated or reserved one. `indefinite` for additional info 31.
  auto head = [&](int& major, int& info, std::uint64_t& arg) {
    if (pos >= size) return false;
    const std::uint8_t ib = bytes[pos++];
    major = ib >> 5;
    info = ib & 31;
    arg = static_cast<std::uint64_t>(info);
    // Values below 24 are the argument itself; 31 marks an indefinite length or a break, and the
    // caller decides whether it is allowed.
    if (info < 24 || info == 31) return true;
    if (info > 27) return false;
    // Info 24 to 27 means 1, 2, 4 or 8 argument bytes follow, most significant first: 19 01 F4
    // reads two bytes and gives 500.
    const std::size_t n = std::size_t{1} << (info - 24);
    if (size - pos < n) return false;
    arg = 0;
    for (std::size_t i = 0; i < n; ++i) arg = (arg << 8) | bytes[pos++];
    return true;
  };
  auto left = [&] { return static_cast<std::uint64_t>(size - pos); };

  bool done = false;
  while (!done) {
    int major = 0, info = 0;
    std::uint64_t arg = 0;
    const std::size_t start = pos;
    if (!head(major, info, arg)) {
      // Points the error at the start of the item and tells the two cases apart: empty input is an
      // unexpected end, while a lone 19 is a malformed head at byte 0.
      pos = start;
      return fail(pos >= size ? "unexpected end of input" : "malformed item head");
    }
    bool complete = false;  // an item finished (a scalar, a string, an empty container)
    switch (major) {
      case 0:
      case 1:
        if (info == 31) return fail("malformed integer");
        complete = true;
        break;
      case 2:
      case 3:
        if (info != 31) {
          // Compared with the bytes left before pos moves, so the addition can't run past the end.
          if (arg > left()) return fail("declared length " + std::to_string(arg) + " exceeds the input left");
          pos += static_cast<std::size_t>(arg);
        } else {
          // Chunks until the break; each a definite string of the same major type.
          for (;;) {
            if (pos >= size) return fail("unexpected end of input");
            // The break has to be checked before reading a head, because FF would otherwise parse
            // as major type 7 and be refused as a chunk.
            if (bytes[pos] == 0xFF) {
              ++pos;
              break;
            }
            int cm = 0, ci = 0;
            std::uint64_t clen = 0;
            if (!head(cm, ci, clen)) return fail("malformed string chunk");
            // Nested indefinite chunks are refused here, so this loop needs no stack of its own.
            if (cm != major || ci == 31) return fail("invalid chunk in an indefinite-length string");
            if (clen > left()) return fail("declared length " + std::to_string(clen) + " exceeds the input left");
            pos += static_cast<std::size_t>(clen);
          }
        }
        complete = true;
        break;
      case 4:
      case 5: {
        if (stack.size() >= maxDepth) return fail("nesting deeper than " + std::to_string(maxDepth) + " levels");
        const bool map = major == 5;
        if (info == 31) {
          stack.push_back({0, true, map, 0});
          break;
        }
        // Every item takes at least one byte.
        if (arg > left() || (map && arg > left() / 2))
          return fail("declared length " + std::to_string(arg) + " exceeds the input left");
        // An empty container is finished at once; pushing it with 0 due would make the later
        // decrement wrap around.
        if (arg == 0) {
          complete = true;
        } else {
          // A map counts keys and values separately, so 3 pairs are 6 items. Doubling can't
          // overflow because arg is at most half the bytes left.
          stack.push_back({map ? arg * 2 : arg, false, map, 0});
        }
        break;
      }
      case 6: return fail("tagged items are not part of the format");
      case 7:
        if (info == 31) {
          // A break may only close the innermost container, and only one opened without a length.
          if (stack.empty() || !stack.back().indefinite) return fail("unexpected break");
          // Keys and values both raise seen, so an odd count means the last key has no value.
          if (stack.back().map && stack.back().seen % 2 != 0) return fail("map without a value for its last key");
          stack.pop_back();
          complete = true;
        } else {
          // Values below 32 must not use the two-byte form, so F8 10 is refused.
          if (info == 24 && arg < 32) return fail("malformed simple value");
          complete = true;
        }
        break;
    }
    // Count the finished item in its container; finished containers count in theirs.
    while (complete) {
      if (stack.empty()) {
        done = true;
        break;
      }
      Open& top = stack.back();
      if (top.indefinite) {
        // Only a break ends an indefinite container, so counting stops here instead of moving up
        // to its parent.
        ++top.seen;
        break;
      }
      // When the last due item arrives, the container is popped and the loop goes round again to
      // count it in its own parent.
      if (--top.remaining > 0) break;
      stack.pop_back();
    }
  }
  if (pos != size) return fail("unexpected bytes after the document");
  return true;
}

std::string ParseErrorMessage(const json::exception& ex) {
  // Views the exception's own text, so the result is copied into a string before returning.
  std::string_view what = ex.what();
  if (auto close = what.find("] "); what.starts_with("[json.exception.") && close != std::string_view::npos)
    what.remove_prefix(close + 2);
  return std::string(what);
}

bool ParseBounded(std::span<const std::uint8_t> bytes, InputForm form, std::size_t maxDepth, json& out,
                  std::string& error) noexcept {
  try {
    // Clears any earlier content first, so the early return after a failed scan already leaves out
    // null.
    out = json();
    if (form == InputForm::Cbor && !ScanCbor(bytes, maxDepth, error)) return false;
    BoundedBuilder builder(out, bytes.size(), maxDepth);
    const auto format = form == InputForm::Cbor ? json::input_format_t::cbor : json::input_format_t::json;
    const bool ok = json::sax_parse(bytes.begin(), bytes.end(), &builder, format, /*strict=*/true);
    if (ok) return true;
    // The builder's message is preferred; the general text covers a parse that failed without one.
    error = builder.Error().empty() ? std::string("malformed input") : builder.Error();
  } catch (const std::bad_alloc&) {
    error = "out of memory while parsing";
  } catch (const std::exception& ex) {
    error = ex.what();
  } catch (...) {
    error = "unexpected failure while parsing";
  }
  // Reached after a failed parse or an exception, and drops whatever the builder had placed so
  // far.
  out = json();
  return false;
}

// Decodes each sequence to its code point and then checks the range, which catches forms whose
// bytes look right one by one. E2 82 AC yields 20AC and passes. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra;
    std::uint32_t cp;
    // Starting at C2 leaves out C0 and C1, which could only encode values below 80 in overlong
    // form.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The lead byte and all its followers must fit: E2 82 at the end has 2 bytes left but needs 3.
    if (n - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const unsigned char cc = s[i + k];
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // E0 80 80 decodes to 0, which is overlong, and ED A0 80 to D800, a surrogate; both are
    // refused.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace engine::serialize_detail
