#pragma once

#include "dsp/filters/NearbyFunctions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Dsp
{

// At or above Nyquist every design turns unstable; keep a margin below it that still
// leaves 20 kHz at 44.1 kHz untouched.
constexpr double maxDesignFrequencyRatio = 0.46;

inline double clampDesignFrequency(double sampleRate, double frequency)
{
  return std::min(frequency, maxDesignFrequencyRatio * sampleRate);
}

// The angular frequency of a design with its sine and cosine, recomputed only when
// frequency or sample rate moved (a glide often moves only the gain or the Q).
class DesignAngle
{
public:
  void update(double sampleRate, double frequency)
  {
    if (sampleRate == m_sampleRate && frequency == m_frequency)
      return;
    m_sampleRate = sampleRate;
    m_frequency = frequency;
    w0 = 2.0 * std::numbers::pi * clampDesignFrequency(sampleRate, frequency) / sampleRate;
    const auto [sine, cosine] = m_sineCosine(w0);
    cs = cosine;
    sn = sine;
  }

  void evaluateNearby() { m_sineCosine.evaluateNearby(); }

  double w0 = 0.0;
  double cs = 1.0;
  double sn = 0.0;

private:
  double m_sampleRate = std::nan("");
  double m_frequency = std::nan("");
  NearbySineCosine m_sineCosine;
};

// tan(pi f / fs): the prewarped cut-off of the bilinear transform.
class PrewarpedFrequency
{
public:
  double update(double sampleRate, double frequency)
  {
    if (sampleRate != m_sampleRate || frequency != m_frequency)
    {
      m_sampleRate = sampleRate;
      m_frequency = frequency;
      m_value = m_tangent(std::numbers::pi * clampDesignFrequency(sampleRate, frequency) / sampleRate);
    }
    return m_value;
  }

  void evaluateNearby() { m_tangent.evaluateNearby(); }

private:
  double m_sampleRate = std::nan("");
  double m_frequency = std::nan("");
  double m_value = 0.0;
  NearbyTangent m_tangent;
};

} // namespace Dsp
