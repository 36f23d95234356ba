// Measured frequency response of the oversampler: flatness, image and alias rejection, group delay
// and DC gain, per factor.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <vector>

#include "platform/iplug/OverSampler.h"

namespace
{

using iplug::EFactor;
using OverSampler = iplug::OverSampler<double>;

constexpr int kBlockSize = 512;
// Each measurement below skips this many host frames, or rate times as many oversampled frames, so
// only steady-state output is measured.
constexpr int kSettleFrames = 2048; // the filters' transients have died away long before this

// Runs a mono signal through the oversampler in host blocks and returns the host-rate output.
std::vector<double> RunMono(EFactor factor, const std::vector<double>& input, const OverSampler::BlockProcessFunc& func)
{
  // A new oversampler per call, with one input and one output channel, keeps filter state from
  // carrying over between factors or tests. Reset gets the host block size before the first
  // ProcessBlock.
  OverSampler oversampler(factor, 1, 1);
  oversampler.Reset(kBlockSize);
  // ProcessBlock takes non-const channel pointers, so the const input is copied into a buffer it
  // may be handed.
  std::vector<double> in = input;
  std::vector<double> out(input.size(), 0.0);
  for (std::size_t start = 0; start < input.size(); start += kBlockSize)
  {
    // The last block may be short. For example, 2048 + 4410 = 6458 frames gives twelve blocks of
    // 512 (6144 frames) and a final block of 314.
    const int n = static_cast<int>(std::min<std::size_t>(kBlockSize, input.size() - start));
    double* inputs[] = {in.data() + start};
    double* outputs[] = {out.data() + start};
    // Output for each block is written at host rate into out at the same offset as its input. func
    // is what runs between the up and down stages.
    oversampler.ProcessBlock(inputs, outputs, n, 1, 1, func);
  }
  return out;
}

// An identity process on channel 0, so any change measured in the output comes from the resampling
// filters alone.
void CopyThrough(double** in, double** out, int n) { std::copy_n(in[0], n, out[0]); }

// Each listed frequency, in cycles per sample, adds a sine of the given amplitude with zero phase
// at sample 0. An empty list gives silence.
std::vector<double> Sines(std::size_t length, std::span<const double> cyclesPerSample, double amplitude)
{
  std::vector<double> signal(length, 0.0);
  for (const double c : cyclesPerSample)
    for (std::size_t i = 0; i < length; ++i)
      signal[i] += amplitude * std::sin(2.0 * std::numbers::pi * c * static_cast<double>(i));
  return signal;
}

// Complex amplitude of the component at the given frequency over the window; exact when the window
// holds whole periods of every component.
std::complex<double> Component(std::span<const double> window, double cyclesPerSample)
{
  // This is a single DFT bin. The factor 2/N turns the sum into a sine's peak amplitude, so a tone
  // of amplitude A reads |A|. For example, 1000 Hz in a 4410-frame window at 44.1 kHz spans
  // exactly 100 periods.
  std::complex<double> sum = 0.0;
  for (std::size_t i = 0; i < window.size(); ++i)
    sum += window[i] * std::polar(1.0, -2.0 * std::numbers::pi * cyclesPerSample * static_cast<double>(i));
  return 2.0 * sum / static_cast<double>(window.size());
}

// Converts an amplitude ratio to decibels. A ratio of 0 gives -inf, which satisfies any "at most"
// check.
double Db(double ratio) { return 20.0 * std::log10(ratio); }

struct FactorCase
{
  EFactor factor;
  // The numeric oversampling ratio that matches factor. It scales window lengths and the fast
  // sample rate.
  int rate;
};

const FactorCase kAllFactors[] = {{iplug::kNone, 1}, {iplug::k2x, 2}, {iplug::k4x, 4}, {iplug::k8x, 8}};
const FactorCase kOversampledFactors[] = {{iplug::k2x, 2}, {iplug::k4x, 4}, {iplug::k8x, 8}};

constexpr double kHostRate = 44100.0;
// 4410 frames are 0.1 s. Every test frequency that is a multiple of 10 Hz (e.g. 19990 Hz, 1999
// periods) fits whole periods, so Component is exact.
constexpr int kWindow = 4410; // 10 Hz bins at 44.1 kHz
// 0.55 × 44100 Hz = 24255 Hz, the lowest frequency that must be rejected.
constexpr double kRejectionFrom = 0.55; // × host rate
constexpr double kRequiredRejectionDb = 90.0;

TEST(OverSamplerResponse, PassbandIsFlatWithinATenthOfADecibelUpTo20kHz)
{
  // All are multiples of 10 Hz, and the highest is 20 kHz, below the 22050 Hz host Nyquist.
  const std::vector<double> frequencies = {20, 100, 1000, 5000, 10000, 15000, 18000, 19000, 19990, 20000};
  std::vector<double> cycles;
  for (const double f : frequencies)
    cycles.push_back(f / kHostRate);
  // Ten tones of 0.05 each sum to a peak of at most 0.5, well inside full scale.
  const auto input = Sines(kSettleFrames + kWindow, cycles, 0.05);
  for (const auto& c : kAllFactors)
  {
    const auto output = RunMono(c.factor, input, CopyThrough);
    const auto window = std::span(output).subspan(kSettleFrames, kWindow);
    for (std::size_t i = 0; i < frequencies.size(); ++i)
      EXPECT_NEAR(Db(std::abs(Component(window, cycles[i])) / 0.05), 0.0, 0.1)
        << "rate " << c.rate << ", " << frequencies[i] << " Hz";
  }
}

TEST(OverSamplerResponse, ImagesBeyondRejectionEdgeAreAtLeast90dBDownInTheUpsampledSignal)
{
  // 21 kHz lies in the transition band: its first image is allowed, the images of later stages are not.
  for (const double frequency : {1000.0, 10000.0, 19800.0, 21000.0})
  {
    // With amplitude 1, the decibel values below are relative to full scale.
    const auto input = Sines(kSettleFrames + kWindow, std::array{frequency / kHostRate}, 1.0);
    for (const auto& c : kOversampledFactors)
    {
      std::vector<double> upsampled;
      // The capture collects what the process function is handed, block after block, i.e. the
      // upsampled signal in time order.
      RunMono(c.factor, input, [&](double** in, double** out, int n) {
        upsampled.insert(upsampled.end(), in[0], in[0] + n);
        CopyThrough(in, out, n);
      });
      // Settling time and window are scaled by rate, so they cover the same 0.1 s span as at host
      // rate. They remain whole periods of every component at the fast rate.
      const auto window = std::span(upsampled).subspan(std::size_t{kSettleFrames} * c.rate, std::size_t{kWindow} * c.rate);
      const double fastRate = kHostRate * c.rate;
      SCOPED_TRACE(testing::Message() << "rate " << c.rate << ", " << frequency << " Hz");
      // The tone itself must come through upsampling at unity gain.
      EXPECT_NEAR(Db(std::abs(Component(window, frequency / fastRate))), 0.0, 0.1);
      // Images of f sit at k × host ± f up to the fast Nyquist. For example, rate 4 with f = 21000
      // Hz gives 23100 Hz (transition band, skipped), 65100 and 67200 Hz (checked), and 109200 Hz
      // (above 88200 Hz, skipped).
      for (int k = 1; k <= c.rate / 2; ++k)
      {
        for (const double image : {k * kHostRate - frequency, k * kHostRate + frequency})
        {
          // Images inside the transition band, or beyond what the fast rate can represent, are not
          // measured.
          if (image < kRejectionFrom * kHostRate || image > fastRate / 2)
            continue;
          EXPECT_LE(Db(std::abs(Component(window, image / fastRate))), -kRequiredRejectionDb) << "image at " << image << " Hz";
        }
      }
    }
  }
}

TEST(OverSamplerResponse, ContentAboveRejectionEdgeIsAtLeast90dBDownAfterDownsampling)
{
  // The input is silent. The process function writes its own tone at the fast rate, so
  // downsampling is tested alone.
  const auto silence = std::vector<double>(kSettleFrames + kWindow, 0.0);
  for (const auto& c : kOversampledFactors)
  {
    for (const double multiple : {0.55, 0.6, 0.8, 1.0, 1.45, 1.6, 2.5, 3.45, 3.9})
    {
      // Only frequencies below the fast Nyquist can be generated. Rate 2 tests 0.55 to 0.8, rate 4
      // tests up to 1.6, and rate 8 tests every multiple.
      if (multiple >= c.rate / 2.0)
        continue;
      // Multiple × host rate divided by the fast rate. For example, rate 4 and multiple 1.45 give
      // 0.3625 cycles per fast sample.
      const double cycles = multiple / c.rate;
      // t counts fast samples across calls, so the tone's phase continues from block to block.
      long long t = 0;
      const auto output = RunMono(c.factor, silence, [&](double**, double** out, int n) {
        for (int i = 0; i < n; ++i, ++t)
          out[0][i] = std::sin(2.0 * std::numbers::pi * cycles * static_cast<double>(t));
      });
      double energy = 0.0;
      for (std::size_t i = kSettleFrames; i < output.size(); ++i)
        energy += output[i] * output[i];
      // The sum runs over exactly kWindow host frames, since output holds kSettleFrames + kWindow.
      const double rms = std::sqrt(energy / kWindow);
      // The RMS is compared to √0.5, the RMS of a unit sine, i.e. to the level a full-scale tone
      // would have if it passed.
      EXPECT_LE(Db(rms / std::sqrt(0.5)), -kRequiredRejectionDb) << "rate " << c.rate << ", " << multiple << " × host rate";
    }
  }
}

TEST(OverSamplerResponse, GroupDelayAt1kHzIsTheReportedLatencyWithinHalfASample)
{
  // Host rates at which the plug-in picks each factor, and the latency it reports for it.
  struct DelayCase
  {
    FactorCase factor;
    double hostRate;
    double latency;
  };
  // Host rate × factor is 176400 Hz or 192000 Hz in every case. The plain case runs at 192000 Hz.
  const DelayCase cases[] = {
    {{iplug::kNone, 1}, 192000.0, 0.0}, {{iplug::k2x, 2}, 88200.0, 4.0}, {{iplug::k4x, 4}, 44100.0, 5.0},
    {{iplug::k8x, 8}, 22050.0, 5.0},    {{iplug::k2x, 2}, 96000.0, 4.0}, {{iplug::k4x, 4}, 48000.0, 5.0},
  };
  for (const auto& c : cases)
  {
    // For example, 44100 gives 4410 frames, in which 990 Hz and 1010 Hz fit 99 and 101 whole
    // periods.
    const int window = static_cast<int>(c.hostRate / 10.0); // 10 Hz bins
    const double below = 990.0 / c.hostRate;
    const double above = 1010.0 / c.hostRate;
    const auto input = Sines(kSettleFrames + window, std::array{below, above}, 0.4);
    const auto output = RunMono(c.factor.factor, input, CopyThrough);
    const auto inWindow = std::span(input).subspan(kSettleFrames, window);
    const auto outWindow = std::span(output).subspan(kSettleFrames, window);
    // Dividing the output component by the input component cancels the input's starting phase.
    // What remains is the phase shift at that frequency.
    const double phaseBelow = std::arg(Component(outWindow, below) / Component(inWindow, below));
    const double phaseAbove = std::arg(Component(outWindow, above) / Component(inWindow, above));
    // Group delay is −Δphase/Δω, with ω in radians per host sample, so the result is in host
    // samples. At 44.1 kHz, 5 samples is a phase step of about −0.0142 rad, far from the ±π wrap
    // of arg.
    const double delay = -(phaseAbove - phaseBelow) / (2.0 * std::numbers::pi * (above - below));
    EXPECT_NEAR(delay, c.latency, 0.5) << "rate " << c.factor.rate << " at " << c.hostRate << " Hz";
  }
}

TEST(OverSamplerResponse, DcPassesWithUnityGainThroughBothDirections)
{
  // A constant 0.25 over 2048 + 512 frames.
  const auto input = std::vector<double>(kSettleFrames + kBlockSize, 0.25);
  for (const auto& c : kAllFactors)
  {
    std::vector<double> upsampled;
    const auto output = RunMono(c.factor, input, [&](double** in, double** out, int n) {
      upsampled.insert(upsampled.end(), in[0], in[0] + n);
      CopyThrough(in, out, n);
    });
    // The upsampled signal is checked from kSettleFrames × rate onward. ASSERT ends the whole test
    // at the first sample off by more than 1e-12.
    for (std::size_t i = std::size_t{kSettleFrames} * c.rate; i < upsampled.size(); ++i)
      ASSERT_NEAR(upsampled[i], 0.25, 1e-12) << "rate " << c.rate << ", upsampled sample " << i;
    for (std::size_t i = kSettleFrames; i < output.size(); ++i)
      ASSERT_NEAR(output[i], 0.25, 1e-12) << "rate " << c.rate << ", output sample " << i;
  }
}

} // namespace
