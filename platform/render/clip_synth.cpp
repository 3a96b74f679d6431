#include "platform/render/clip_synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace limo::render {

namespace {

constexpr double kTau = 6.283185307179586;

// Sums beyond full scale are flattened, since a bare cast could not hold them. 0.5 becomes 16000,
// and full scale stays a little under the 16-bit limit of 32767.
std::int16_t to_sample(double v) {
    return static_cast<std::int16_t>(std::clamp(v, -1.0, 1.0) * 32000.0);
}

// Adds a tone with a short attack and release into `out` from sample `start`.
void tone(std::vector<double>& out, std::size_t start, double seconds, double hz, double gain) {
    auto n = static_cast<std::size_t>(seconds * kSampleRate);
    const double edge = 0.01 * kSampleRate;
    for (std::size_t i = 0; i < n && start + i < out.size(); ++i) {
        // Rises over the first 441 samples (0.01 s) and falls over the last 441, so a note neither
        // starts nor stops with a click. A 0.05 s note has 2205 samples and full level between.
        double env = std::min({1.0, i / edge, (n - i) / edge});
        double t = static_cast<double>(i) / kSampleRate;
        out[start + i] += gain * env * (std::sin(kTau * hz * t) + 0.3 * std::sin(kTau * 2 * hz * t));
    }
}

std::size_t at(double seconds) {
    return static_cast<std::size_t>(seconds * kSampleRate);
}

std::vector<double> ringtone() {
    // Two-tone trill for a second, then a second of quiet: loops as a phone ringing.
    std::vector<double> v(at(2.0));
    for (int k = 0; k < 20; ++k) tone(v, at(k * 0.05), 0.05, k % 2 ? 1320 : 990, 0.35);
    return v;
}

std::vector<double> click() {
    std::vector<double> v(at(0.06));
    for (std::size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // The decay has to be nearly done when the buffer ends, or the cut would be heard: at 0.06
        // s the factor is exp(-5.4), under 0.5 percent.
        v[i] = 0.6 * std::exp(-t * 90) * std::sin(kTau * 1800 * t);
    }
    return v;
}

std::vector<double> menu_music() {
    // Eight bars of a calm arpeggio over a bass note, C - A minor - F - G, four notes to a bar.
    const double beat = 0.25;
    const double chords[4][3] = {
        {261.6, 329.6, 392.0}, {220.0, 261.6, 329.6}, {174.6, 220.0, 261.6}, {196.0, 246.9, 293.7}};
    // 0.25 s x 4 notes x 8 bars is 8 seconds, in which the four chords go round twice.
    std::vector<double> v(at(beat * 4 * 8));
    for (int bar = 0; bar < 8; ++bar) {
        const auto& c = chords[bar % 4];
        tone(v, at(bar * beat * 4), beat * 4, c[0] / 2, 0.18);
        // The fourth note is the chord's first, an octave up: the C bar plays 261.6, 329.6, 392.0
        // and 523.2 Hz. Each lasts 0.9 of a beat, which leaves a small gap before the next.
        for (int n = 0; n < 4; ++n)
            tone(v, at((bar * 4 + n) * beat), beat * 0.9, c[n % 3] * (n == 3 ? 2 : 1), 0.16);
    }
    return v;
}

std::vector<double> engine_hum() {
    // A whole number of periods of 55 Hz and its harmonics, so the loop has no seam.
    const double hz = 55.0;
    std::vector<double> v(at(1.0));
    for (std::size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        v[i] = 0.30 * std::sin(kTau * hz * t) + 0.18 * std::sin(kTau * 2 * hz * t) +
               0.10 * std::sin(kTau * 3 * hz * t) + 0.05 * std::sin(kTau * 5 * hz * t);
    }
    return v;
}

// A repeatable noise source: the same clip every run.
struct Noise {
    // Must not be zero: shifts and exclusive-ors of zero give zero for ever.
    std::uint32_t state = 0x9e3779b9u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Scales the 32-bit state to the range -1 to 1.
        return static_cast<double>(state) / 4294967295.0 * 2 - 1;
    }
};

std::vector<double> squeal() {
    // A wavering high tone over hiss; whole periods of the waver, so the loop has no seam.
    std::vector<double> v(at(0.5));
    Noise noise;
    double phase = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double hz = 1900 + 140 * std::sin(kTau * 8 * t);
        // The phase is summed sample by sample because the pitch changes; sin(kTau * hz * t) would
        // make the pitch swing wider and wider as t grows.
        phase += kTau * hz / kSampleRate;
        v[i] = 0.28 * std::sin(phase) + 0.12 * std::sin(2.01 * phase) + 0.10 * noise.next();
    }
    return v;
}

std::vector<double> crash() {
    // A low thud under a burst of noise, both dying away.
    std::vector<double> v(at(0.7));
    Noise noise;
    double smooth = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // A simple low-pass filter: each sample moves a quarter of the way to the new noise value,
        // which dulls the hiss.
        smooth += (noise.next() - smooth) * 0.25;
        // The thud's pitch falls as it fades. The phase (70 - 30t)t has the slope 70 - 60t, so it
        // goes from 70 Hz down to 28 Hz at 0.7 s.
        v[i] = 0.7 * std::exp(-t * 9) * std::sin(kTau * (70 - 30 * t) * t) + 0.6 * std::exp(-t * 6) * smooth;
    }
    return v;
}

std::vector<double> tick() {
    std::vector<double> v(at(0.04));
    for (std::size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        v[i] = 0.5 * std::exp(-t * 160) * std::sin(kTau * 2600 * t);
    }
    return v;
}

// A bell-like note: a few inharmonic partials dying away.
void bell(std::vector<double>& v, std::size_t start, double hz, double gain) {
    // Unlike tone(), a note has no length of its own: it rings to the end of the buffer, under any
    // notes added later. The level climbs over the first 1/400 s to avoid a click.
    for (std::size_t i = 0; start + i < v.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double env = std::exp(-t * 4) * std::min(1.0, t * 400);
        v[start + i] += gain * env *
                        (std::sin(kTau * hz * t) + 0.4 * std::sin(kTau * 2.76 * hz * t) +
                         0.2 * std::sin(kTau * 5.4 * hz * t));
    }
}

std::vector<double> chime() {
    std::vector<double> v(at(1.2));
    bell(v, 0, 880, 0.3);
    bell(v, at(0.12), 1318.5, 0.3);
    return v;
}

std::vector<double> door() {
    // The thump of the door, then the latch's click.
    std::vector<double> v(at(0.35));
    for (std::size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        v[i] = 0.7 * std::exp(-t * 30) * std::sin(kTau * 95 * t);
        // Before 0.06 s the exponent would be positive and the click enormous, so it is added only
        // after that.
        if (t > 0.06) v[i] += 0.3 * std::exp(-(t - 0.06) * 220) * std::sin(kTau * 3100 * t);
    }
    return v;
}

std::vector<double> pick_up() {
    // Three rising notes.
    std::vector<double> v(at(0.9));
    bell(v, 0, 659.3, 0.22);
    bell(v, at(0.1), 784.0, 0.22);
    bell(v, at(0.2), 1046.5, 0.26);
    return v;
}

}  // namespace

std::vector<std::int16_t> synthesise(ClipKind kind) {
    // A value outside the enum matches no case and gives an empty clip.
    std::vector<double> v;
    switch (kind) {
        case ClipKind::Ringtone:
            v = ringtone();
            break;
        case ClipKind::Click:
            v = click();
            break;
        case ClipKind::MenuMusic:
            v = menu_music();
            break;
        case ClipKind::EngineHum:
            v = engine_hum();
            break;
        case ClipKind::Squeal:
            v = squeal();
            break;
        case ClipKind::Crash:
            v = crash();
            break;
        case ClipKind::Tick:
            v = tick();
            break;
        case ClipKind::Chime:
            v = chime();
            break;
        case ClipKind::Door:
            v = door();
            break;
        case ClipKind::PickUp:
            v = pick_up();
            break;
    }
    std::vector<std::int16_t> out(v.size());
    std::transform(v.begin(), v.end(), out.begin(), to_sample);
    return out;
}

std::optional<ClipKind> clip_kind_for(std::string_view clip_name) {
    // The clips we make, by the names audio sources give them (as files would be named).
    static constexpr std::pair<std::string_view, ClipKind> kClips[] = {
        {"ringtone", ClipKind::Ringtone},
        {"click", ClipKind::Click},
        {"menu_music", ClipKind::MenuMusic},
        {"engine", ClipKind::EngineHum},
    };
    for (auto [name, kind] : kClips)
        if (name == clip_name) return kind;
    return std::nullopt;
}

float engine_pitch(float speed) {
    // Reversing sounds like driving forward. A speed of 10 gives 1.5, and from 30 upwards the rate
    // stays at 2.5.
    return 1.0f + std::clamp(std::abs(speed) / 20.0f, 0.0f, 1.5f);
}

}  // namespace limo::render
