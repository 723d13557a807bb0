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
    if (stack_.back()->contains(k)) return Fail("duplicate key \"" + k + "\"");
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

  bool parse_error(std::size_t, const std::string&, const json::exception& ex) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without the id.
    std::string_view what = ex.what();
    if (auto close = what.find("] "); what.starts_with("[json.exception.") && close != std::string_view::npos)
      what.remove_prefix(close + 2);
    return Fail(std::string(what));
  }

 private:
  bool Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  // Every element costs at least one input byte, so a longer declared length is a lie; refusing
  // it keeps a forged header from driving allocation or a long loop.
  bool CheckLength(std::size_t len) {
    if (len != static_cast<std::size_t>(-1) && len > inputSize_)
      return Fail("declared length " + std::to_string(len) + " exceeds the input size (" + std::to_string(inputSize_) +
                  " bytes)");
    return true;
  }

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
    if (stack_.size() >= maxDepth_) return Fail("nesting deeper than " + std::to_string(maxDepth_) + " levels");
    // Parent pointers stay valid: a parent grows again only after this child is closed.
    stack_.push_back(Place(std::move(container)));
    return true;
  }

  json& root_;
  std::size_t inputSize_;
  std::size_t maxDepth_;
  std::vector<json*> stack_;
  std::string key_;
  std::string error_;
};

}  // namespace

bool ParseBounded(std::span<const std::uint8_t> bytes, InputForm form, std::size_t maxDepth, json& out,
                  std::string& error) noexcept {
  try {
    out = json();
    BoundedBuilder builder(out, bytes.size(), maxDepth);
    const auto format = form == InputForm::Cbor ? json::input_format_t::cbor : json::input_format_t::json;
    const bool ok = json::sax_parse(bytes.begin(), bytes.end(), &builder, format, /*strict=*/true);
    if (ok) return true;
    error = builder.Error().empty() ? std::string("malformed input") : builder.Error();
  } catch (const std::bad_alloc&) {
    error = "out of memory while parsing";
  } catch (const std::exception& ex) {
    error = ex.what();
  } catch (...) {
    error = "unexpected failure while parsing";
  }
  out = json();
  return false;
}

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
    if (n - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const unsigned char cc = s[i + k];
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace engine::serialize_detail
