#include "engine/audio/sound_file_shape.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

namespace engine::audio::detail {

namespace {

uint32_t Le32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint16_t kWavePcm = 1;
constexpr uint16_t kWaveFloat = 3;

// The first bytes of a file are enough for a WAV header: its data chunk can be as long as it likes.
constexpr size_t kHeadBytes = 64 * 1024;
// An Ogg file is read whole (its length is in its last page); longer ones are left to libsndfile.
constexpr uint64_t kLongestOggRead = 1024 * 1024;

// libsndfile's frames of a WAV file: the data chunk's bytes over the bytes of one frame.
// `head` is the file's beginning, `fileSize` its whole size.
std::optional<SoundFileShape> WaveShape(const std::string& head, uint64_t fileSize) {
  const auto* data = reinterpret_cast<const unsigned char*>(head.data());
  const size_t size = head.size();
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return std::nullopt;
  std::optional<SoundFileShape> shape;
  int frameBytes = 0;
  for (size_t at = 12; at + 8 <= size;) {
    const unsigned char* chunk = data + at;
    const uint64_t chunkSize = Le32(chunk + 4);
    const size_t body = at + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (shape || chunkSize < 16 || body + chunkSize > size) return std::nullopt;
      const uint16_t format = Le16(data + body);
      const int channels = Le16(data + body + 2);
      const uint32_t rate = Le32(data + body + 4);
      const int blockAlign = Le16(data + body + 12);
      const int bits = Le16(data + body + 14);
      const bool pcm = format == kWavePcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      const bool floats = format == kWaveFloat && (bits == 32 || bits == 64);
      if (!(pcm || floats) || channels < 1 || channels > 2 || rate == 0 || rate > 0x7fffffff) return std::nullopt;
      frameBytes = channels * bits / 8;
      if (blockAlign != frameBytes) return std::nullopt;
      shape = SoundFileShape{channels, static_cast<int>(rate), 0};
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The data must be whole and come after the format; libsndfile mends other files its own way.
      if (!shape || chunkSize == 0 || body + chunkSize > fileSize || chunkSize % static_cast<uint64_t>(frameBytes) != 0)
        return std::nullopt;
      shape->frames = static_cast<int64_t>(chunkSize / static_cast<uint64_t>(frameBytes));
      return shape;
    }
    at = body + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
  }
  return std::nullopt;
}

// Ogg's and Vorbis's own readers, cleared however the reading ends.
struct OggVorbisReader {
  ogg_sync_state sync;
  ogg_stream_state stream;
  vorbis_info info;
  vorbis_comment comment;
  bool streamStarted = false;
  OggVorbisReader() {
    ogg_sync_init(&sync);
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~OggVorbisReader() {
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    if (streamStarted) ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
  }
  OggVorbisReader(const OggVorbisReader&) = delete;
  OggVorbisReader& operator=(const OggVorbisReader&) = delete;

  // The next whole page; false at the end of the bytes or where they are not clean pages.
  bool NextPage(ogg_page& page) { return ogg_sync_pageout(&sync, &page) == 1; }
};

// libsndfile's frames of an Ogg Vorbis file: the last page's granule position less the first
// sample's, which is the first audio page's granule position less the samples its packets make.
std::optional<SoundFileShape> OggVorbisShape(const std::string& bytes) {
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) return std::nullopt;
  OggVorbisReader r;
  char* buffer = ogg_sync_buffer(&r.sync, static_cast<long>(bytes.size()));
  if (!buffer) return std::nullopt;
  std::memcpy(buffer, bytes.data(), bytes.size());
  ogg_sync_wrote(&r.sync, static_cast<long>(bytes.size()));

  ogg_page page;
  ogg_packet packet;
  // The first page holds the identification header alone.
  if (!r.NextPage(page) || !ogg_page_bos(&page)) return std::nullopt;
  const int serial = ogg_page_serialno(&page);
  ogg_stream_init(&r.stream, serial);
  r.streamStarted = true;
  if (ogg_stream_pagein(&r.stream, &page) != 0 || ogg_stream_packetout(&r.stream, &packet) != 1 ||
      vorbis_synthesis_headerin(&r.info, &r.comment, &packet) != 0 || ogg_stream_packetpeek(&r.stream, nullptr) != 0)
    return std::nullopt;
  // The comment and setup headers, alone on their pages.
  for (int headers = 0; headers < 2;) {
    const int got = ogg_stream_packetout(&r.stream, &packet);
    if (got < 0) return std::nullopt;
    if (got == 0) {
      if (!r.NextPage(page) || ogg_page_serialno(&page) != serial || ogg_stream_pagein(&r.stream, &page) != 0)
        return std::nullopt;
      continue;
    }
    if (vorbis_synthesis_headerin(&r.info, &r.comment, &packet) != 0) return std::nullopt;
    ++headers;
  }
  if (ogg_stream_packetpeek(&r.stream, nullptr) != 0) return std::nullopt;

  // The first audio page: its packets' samples, each block overlapping half of the one before.
  if (!r.NextPage(page) || ogg_page_serialno(&page) != serial || ogg_stream_pagein(&r.stream, &page) != 0)
    return std::nullopt;
  const int64_t firstGranule = ogg_page_granulepos(&page);
  if (firstGranule < 0) return std::nullopt;
  int64_t duration = 0;
  long lastBlock = -1;
  for (int got; (got = ogg_stream_packetout(&r.stream, &packet)) != 0;) {
    if (got < 0) return std::nullopt;
    const long block = vorbis_packet_blocksize(&r.info, &packet);
    if (block < 0) continue;
    if (lastBlock != -1) duration += (lastBlock + block) >> 2;
    lastBlock = block;
  }
  const int64_t start = duration < firstGranule ? firstGranule - duration : 0;

  // The last page of the stream that gives a position; only this one stream in the file.
  int64_t end = firstGranule;
  while (r.NextPage(page)) {
    if (ogg_page_serialno(&page) != serial) return std::nullopt;
    if (ogg_page_granulepos(&page) != -1) end = ogg_page_granulepos(&page);
  }
  // Bytes left over that are not a whole page: libsndfile looks for the last page its own way.
  if (r.sync.fill != r.sync.returned) return std::nullopt;
  if (end < start || r.info.channels < 1 || r.info.channels > 2 || r.info.rate <= 0 || r.info.rate > 0x7fffffff)
    return std::nullopt;
  return SoundFileShape{r.info.channels, static_cast<int>(r.info.rate), end - start};
}

}  // namespace

std::optional<SoundFileShape> ReadSoundFileShape(const std::filesystem::path& file) {
  std::error_code ec;
  const uint64_t fileSize = std::filesystem::file_size(file, ec);
  if (ec) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<size_t>(std::min<uint64_t>(fileSize, kHeadBytes)), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (static_cast<size_t>(in.gcount()) != bytes.size()) return std::nullopt;
  if (bytes.compare(0, 4, "RIFF") == 0) return WaveShape(bytes, fileSize);
  if (bytes.compare(0, 4, "OggS") != 0 || fileSize > kLongestOggRead) return std::nullopt;
  bytes.resize(static_cast<size_t>(fileSize));
  const size_t head = static_cast<size_t>(std::min<uint64_t>(fileSize, kHeadBytes));
  in.read(bytes.data() + head, static_cast<std::streamsize>(fileSize - head));
  if (static_cast<uint64_t>(in.gcount()) != fileSize - head) return std::nullopt;
  return OggVorbisShape(bytes);
}

}  // namespace engine::audio::detail
