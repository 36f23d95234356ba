#pragma once

#include "dsp/filters/Biquad.h"
#include "dsp/filters/DesignFrequency.h"
#include "dsp/filters/Params.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

// Butterworth designs: the analog prototype through the bilinear transform, one biquad
// per pole pair (highest Q first) and a first-order section last for odd orders.
namespace Dsp::Butterworth
{

constexpr int maxOrder = 8;

// Fills the sections of a low- or high-pass of this order with prewarped cut-off k.
// The passband has unity gain and positive polarity.
void designLowPass(int order, double k, BiquadCoefficients* sections);
void designHighPass(int order, double k, BiquadCoefficients* sections);
// g = (10^(gain dB / 20))^(1 / (2 order)); the cut-off is the half-gain point in dB.
void designLowShelf(int order, double k, double g, BiquadCoefficients* sections);
void designHighShelf(int order, double k, double g, BiquadCoefficients* sections);

constexpr int numSections(int order)
{
  return (order + 1) / 2;
}

namespace Design
{

// Room for order 2 even in a first-order filter: the order is 2 until its owner sets it.
template <int MaxOrder>
constexpr int capacityOrder = std::max(MaxOrder, 2);

template <int MaxOrder>
int clampedOrder(double order)
{
  return std::clamp(static_cast<int>(order), 1, capacityOrder<MaxOrder>);
}

// Parameters: sample rate, order, frequency.
template <Kind K, int MaxOrder, void (*Sections)(int, double, BiquadCoefficients*)>
class PassDesign
{
  static_assert(MaxOrder >= 1 && MaxOrder <= maxOrder);

public:
  static constexpr Kind kind = K;
  static constexpr int maxStages = numSections(capacityOrder<MaxOrder>);
  static constexpr std::array<ParamInfo, 3> params{{
    {idSampleRate, 44100.0},
    {idOrder, 2.0},
    {idFrequency, 2000.0},
  }};

  void design(const Params& p, Cascade<maxStages>& out)
  {
    const int order = clampedOrder<MaxOrder>(p[1]);
    Sections(order, m_prewarped.update(p[0], p[2]), out.stages.data());
    out.numStages = numSections(order);
  }

  void evaluateNearby() { m_prewarped.evaluateNearby(); }

private:
  PrewarpedFrequency m_prewarped;
};

// Parameters: sample rate, order, frequency, gain in dB.
template <Kind K, int MaxOrder, void (*Sections)(int, double, double, BiquadCoefficients*)>
class ShelfDesign
{
  static_assert(MaxOrder >= 1 && MaxOrder <= maxOrder);

public:
  static constexpr Kind kind = K;
  static constexpr int maxStages = numSections(capacityOrder<MaxOrder>);
  static constexpr std::array<ParamInfo, 4> params{{
    {idSampleRate, 44100.0},
    {idOrder, 2.0},
    {idFrequency, 2000.0},
    {idGain, -6.0},
  }};

  void design(const Params& p, Cascade<maxStages>& out)
  {
    const int order = clampedOrder<MaxOrder>(p[1]);
    if (order != m_order || p[3] != m_gainDb)
    {
      m_order = order;
      m_gainDb = p[3];
      m_g = m_exponential(m_gainDb * std::numbers::ln10 / (20.0 * 2.0 * order));
    }
    Sections(order, m_prewarped.update(p[0], p[2]), m_g, out.stages.data());
    out.numStages = numSections(order);
  }

  void evaluateNearby()
  {
    m_prewarped.evaluateNearby();
    m_exponential.evaluateNearby();
  }

private:
  PrewarpedFrequency m_prewarped;
  NearbyExponential m_exponential;
  int m_order = 0;
  double m_gainDb = std::nan("");
  double m_g = 1.0;
};

template <int MaxOrder>
struct LowPass : PassDesign<kindLowPass, MaxOrder, &designLowPass> {};
template <int MaxOrder>
struct HighPass : PassDesign<kindHighPass, MaxOrder, &designHighPass> {};
template <int MaxOrder>
struct LowShelf : ShelfDesign<kindLowShelf, MaxOrder, &designLowShelf> {};
template <int MaxOrder>
struct HighShelf : ShelfDesign<kindHighShelf, MaxOrder, &designHighShelf> {};

} // namespace Design

} // namespace Dsp::Butterworth
