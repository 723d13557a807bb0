// Synthesises the game's music and sound effects into content/sounds/ (see make_sounds.sh).
// Everything is made from sine, square and noise generators with envelopes; a fixed seed makes
// the output the same on every run.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 22050;

struct Noise {
  uint32_t state = 0x2545F491u;
  double Next() {  // uniform in [-1, 1]
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483647.5 - 1.0;
  }
};

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Attack-decay envelope: linear rise over `attack` s, exponential fall with time constant `decay`.
double Env(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

bool Write(const std::string& path, const std::vector<float>& samples, bool ogg, double quality = 0.2) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    std::fprintf(stderr, "make_sounds: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
    return false;
  }
  if (ogg) sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
  return true;
}

std::vector<float> Normalised(std::vector<double> s, double peak) {
  double max = 1e-9;
  for (double v : s) max = std::max(max, std::fabs(v));
  std::vector<float> out(s.size());
  for (size_t i = 0; i < s.size(); ++i) out[i] = static_cast<float>(s[i] / max * peak);
  return out;
}

// Adds a note: sine with a little second harmonic, shaped by Env.
void Tone(std::vector<double>& s, double start, double length, double freq, double gain, double attack, double decay,
          double harmonic = 0.3) {
  const size_t from = static_cast<size_t>(start * kRate);
  const size_t n = static_cast<size_t>(length * kRate);
  for (size_t i = 0; i < n && from + i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double fade = std::min(1.0, (length - t) * 200.0);  // no click at the cut
    s[from + i] += gain * Env(t, attack, decay) * fade *
                   (std::sin(2 * kPi * freq * t) + harmonic * std::sin(4 * kPi * freq * t));
  }
}

// About 64 s: 32 bars of 4/4 at 120 beats a minute over Am - F - C - G, with bass, chord pads,
// a melody from the A minor pentatonic scale, and a soft noise hi-hat on the off-beats.
std::vector<float> Music() {
  const double beat = 0.5;
  const int bars = 32;
  std::vector<double> s(static_cast<size_t>((bars * 4 * beat + 1.0) * kRate), 0.0);
  const int roots[4] = {57, 53, 48, 55};  // A3 F3 C3 G3
  const int thirds[4] = {3, 4, 4, 4};
  const int scale[] = {69, 72, 74, 76, 79, 81, 84};
  Noise noise;
  uint32_t pick = 7;
  for (int bar = 0; bar < bars; ++bar) {
    const int chord = bar % 4;
    const double barStart = bar * 4 * beat;
    const int root = roots[chord];
    for (int b = 0; b < 4; ++b) Tone(s, barStart + b * beat, beat, Midi(root - 12), 0.28, 0.01, 0.25, 0.5);
    for (int interval : {0, thirds[chord], 7})
      Tone(s, barStart, 4 * beat, Midi(root + interval), 0.07, 0.3, 1.6, 0.1);
    if (bar >= 4) {  // the melody enters after four bars
      for (int step = 0; step < 8; ++step) {
        pick = pick * 1103515245u + 12345u;
        if ((pick >> 16) % 5 == 0) continue;  // a rest now and then
        const int note = scale[(pick >> 8) % 7];
        Tone(s, barStart + step * beat / 2, beat / 2, Midi(note), 0.12, 0.005, 0.18, 0.2);
      }
    }
    for (int b = 0; b < 4; ++b) {  // off-beat hats
      const size_t from = static_cast<size_t>((barStart + b * beat + beat / 2) * kRate);
      for (size_t i = 0; i < static_cast<size_t>(0.05 * kRate) && from + i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        s[from + i] += 0.05 * std::exp(-t * 80) * noise.Next();
      }
    }
  }
  return Normalised(std::move(s), 0.7);
}

std::vector<double> Silence(double seconds) { return std::vector<double>(static_cast<size_t>(seconds * kRate), 0.0); }

std::vector<float> Click() {
  auto s = Silence(0.06);
  Tone(s, 0, 0.06, 1800, 1.0, 0.001, 0.012, 0.0);
  return Normalised(std::move(s), 0.6);
}

std::vector<float> TwoNotes(double first, double second) {
  auto s = Silence(0.22);
  Tone(s, 0.0, 0.1, Midi(first), 1.0, 0.003, 0.05, 0.2);
  Tone(s, 0.09, 0.13, Midi(second), 1.0, 0.003, 0.06, 0.2);
  return Normalised(std::move(s), 0.55);
}

std::vector<float> Coin() {
  auto s = Silence(0.35);
  Tone(s, 0.0, 0.08, Midi(88), 1.0, 0.002, 0.05, 0.1);   // E6
  Tone(s, 0.06, 0.29, Midi(93), 1.0, 0.002, 0.12, 0.1);  // A6
  return Normalised(std::move(s), 0.5);
}

// A rising swish of filtered noise: a belt pulled off.
std::vector<float> Theft() {
  auto s = Silence(0.35);
  Noise noise;
  double low = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double cutoff = 0.05 + 0.5 * t / 0.35;
    low += cutoff * (noise.Next() - low);
    s[i] = low * std::sin(kPi * t / 0.35);
  }
  return Normalised(std::move(s), 0.6);
}

// A snap: a sharp click over a short low thump.
std::vector<float> Trap() {
  auto s = Silence(0.3);
  Noise noise;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[i] = 0.6 * std::exp(-t * 120) * noise.Next() + std::exp(-t * 18) * std::sin(2 * kPi * (90 - 120 * t) * t);
  }
  return Normalised(std::move(s), 0.7);
}

// A falling slide and a thud on the ground.
std::vector<float> Fall() {
  auto s = Silence(0.7);
  double phase = 0;
  for (size_t i = 0; i < static_cast<size_t>(0.45 * kRate); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += 2 * kPi * (700 - 1200 * t) / kRate;
    s[i] += 0.5 * std::sin(phase) * (1 - t / 0.45);
  }
  Noise noise;
  const size_t thud = static_cast<size_t>(0.45 * kRate);
  for (size_t i = 0; thud + i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[thud + i] += std::exp(-t * 14) * (std::sin(2 * kPi * 60 * t) + 0.3 * noise.Next() * std::exp(-t * 40));
  }
  return Normalised(std::move(s), 0.7);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "content/sounds";
  bool ok = Write(dir + "/music.ogg", Music(), true, 0.1);
  ok = Write(dir + "/ui_click.wav", Click(), false) && ok;
  ok = Write(dir + "/ui_toggle_on.wav", TwoNotes(76, 83), false) && ok;
  ok = Write(dir + "/ui_toggle_off.wav", TwoNotes(83, 76), false) && ok;
  ok = Write(dir + "/currency_update.wav", Coin(), false) && ok;
  ok = Write(dir + "/theft.wav", Theft(), false) && ok;
  ok = Write(dir + "/trap.wav", Trap(), false) && ok;
  ok = Write(dir + "/fall.wav", Fall(), false) && ok;
  return ok ? 0 : 1;
}
