#pragma once

#include <array>
#include <complex>
#include <numbers>

namespace Dsp
{

// One second-order section, normalised so that a0 = 1. A first-order section has b2 = a2 = 0.
struct BiquadCoefficients
{
  double b0 = 1.0;
  double b1 = 0.0;
  double b2 = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;

  // z1 = e^{-jw}, z2 = e^{-2jw} for the frequency being evaluated.
  std::complex<double> response(std::complex<double> z1, std::complex<double> z2) const
  {
    return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
  }
};

// The most consecutive frames a design is asked to design at once.
constexpr int maxFramesDesigned = 32;

template <int MaxStages>
struct Cascade
{
  static constexpr int maxStages = MaxStages;

  std::array<BiquadCoefficients, MaxStages> stages{};
  int numStages = 1;

  // normalizedFrequency is frequency / sample rate.
  std::complex<double> response(double normalizedFrequency) const
  {
    const double w = 2.0 * std::numbers::pi * normalizedFrequency;
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> h = 1.0;
    for (int i = 0; i < numStages; ++i)
      h *= stages[static_cast<std::size_t>(i)].response(z1, z2);
    return h;
  }
};

} // namespace Dsp
