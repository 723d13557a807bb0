/*
 * Takes a screenshot in three steps that share one record in the current EngineState: a request
 * stores the path, each drawn frame then replaces the stored pixels, and the final write encodes
 * the last of them. The request has to come before the frames, because frames offered without one
 * are dropped. Encoding builds the whole PNG in memory before the file is touched.
 */
#include "engine/render/render.h"

// Third-party single-header code: its own warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/io/atomic_file.h"
#include "engine/log/log.h"
#include "engine/core/engine_state.h"

namespace engine::render {
namespace {

struct ScreenshotState {
  bool requested = false;
  std::string path;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};
ScreenshotState& Shot() {
  return EngineState::Current().Get<ScreenshotState>();
}

}  // namespace

void RequestScreenshot(const std::string& path) {
  ScreenshotState& s = Shot();
  // Clears pixels kept for an earlier request, so an old frame can't end up under the new path.
  s = ScreenshotState{};
  s.requested = true;
  s.path = path;
}

bool IsScreenshotRequested() { return Shot().requested; }

void KeepFrameForScreenshot(int width, int height, std::vector<uint8_t> rgbaTopDown) {
  ScreenshotState& s = Shot();
  if (!s.requested) return;
  s.width = width;
  s.height = height;
  s.pixels = std::move(rgbaTopDown);
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
  // The cast comes first so that the product is computed in size_t; 540x960 needs 2,073,600 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    *error = "no image to write";
    return false;
  }
  std::vector<uint8_t> png;
  // Captures nothing, so it converts to the plain function pointer stb expects; the vector travels
  // through ctx.
  auto sink = [](void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  // The last argument is the row stride in bytes, 2160 for a width of 540.
  if (!stbi_write_png_to_func(sink, &png, width, height, 4, rgba.data(), width * 4)) {
    *error = "PNG encoding failed";
    return false;
  }
  return AtomicFile::TryWrite(path, png, error);
}

bool WriteScreenshot() {
  ScreenshotState s = std::move(Shot());
  // Moving copies the flag and leaves it set in the source, so the record must be reset to end the
  // request.
  Shot() = ScreenshotState{};
  if (!s.requested) {
    log::Error("No screenshot was requested");
    return false;
  }
  if (s.pixels.empty()) {
    log::Error("Screenshot {} not written: no frame was drawn (headless runs draw nothing)", s.path);
    return false;
  }
  std::string error;
  if (!WritePng(s.path, s.width, s.height, s.pixels, &error)) {
    log::Error("Screenshot {} not written: {}", s.path, error);
    return false;
  }
  log::Info("Screenshot written to {} ({}x{})", s.path, s.width, s.height);
  return true;
}

}  // namespace engine::render
