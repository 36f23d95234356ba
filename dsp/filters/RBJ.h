#pragma once

#include "dsp/filters/Biquad.h"
#include "dsp/filters/DesignFrequency.h"
#include "dsp/filters/Params.h"

#include <array>
#include <cmath>
#include <numbers>

// Second-order designs of the Audio EQ Cookbook.
namespace Dsp::RBJ
{

// A section's coefficients for one frame (Value = double), or for two frames side by side in
// the lanes of a vector with the same operations in each lane.
template <class Value>
struct Section
{
  Value b0;
  Value b1;
  Value b2;
  Value a1;
  Value a2;
};

// The section b / a0, a / a0.
template <class Value>
Section<Value> normalisedSection(Value b0, Value b1, Value b2, Value a0, Value a1, Value a2)
{
  const Value scale = 1.0 / a0;
  return {b0 * scale, b1 * scale, b2 * scale, a1 * scale, a2 * scale};
}

inline BiquadCoefficients coefficientsOf(const Section<double>& s)
{
  return {s.b0, s.b1, s.b2, s.a1, s.a2};
}

inline BiquadCoefficients normalised(double b0, double b1, double b2, double a0, double a1, double a2)
{
  return coefficientsOf(normalisedSection(b0, b1, b2, a0, a1, a2));
}

BiquadCoefficients lowPass(const DesignAngle& angle, double q);
BiquadCoefficients highPass(const DesignAngle& angle, double q);
BiquadCoefficients allPass(const DesignAngle& angle, double q);
// This band-pass and band-stop use their bandwidth as a Q: alpha = sin(w0) / (2 bandwidth).
BiquadCoefficients bandPass2(const DesignAngle& angle, double bandWidth);
BiquadCoefficients bandStop(const DesignAngle& angle, double bandWidth);
// amplitude = 10^(gain dB / 40).
BiquadCoefficients lowShelf(const DesignAngle& angle, double amplitude, double slope);
BiquadCoefficients highShelf(const DesignAngle& angle, double amplitude, double slope);
// The band shelf's alpha from a bandwidth in octaves; a gain glide leaves it unchanged.
double bandShelfAlpha(const DesignAngle& angle, double bandWidthOctaves);
// The band shelf's alpha is sn sinh(x) with this x. Inline, as the band shelf's
// coefficients: a modulated Bell designs every sample.
inline double bandShelfSinhArgument(double w0, double sn, double bandWidthOctaves)
{
  return std::numbers::ln2 / 2.0 * bandWidthOctaves * w0 / sn;
}

// cs = cos w0.
template <class Value>
Section<Value> bandShelfSection(Value cs, Value amplitude, Value alpha)
{
  return normalisedSection<Value>(1.0 + alpha * amplitude, -2.0 * cs, 1.0 - alpha * amplitude,
                                  1.0 + alpha / amplitude, -2.0 * cs, 1.0 - alpha / amplitude);
}

inline BiquadCoefficients bandShelf(double cs, double amplitude, double alpha)
{
  return coefficientsOf(bandShelfSection(cs, amplitude, alpha));
}

namespace Design
{

// Parameters: sample rate, frequency, and one shape value (Q or bandwidth).
template <Kind K, ParamID ShapeId, BiquadCoefficients (*Coefficients)(const DesignAngle&, double)>
class ShapeDesign
{
public:
  static constexpr Kind kind = K;
  static constexpr int maxStages = 1;
  static constexpr std::array<ParamInfo, 3> params{{
    {idSampleRate, 44100.0},
    {idFrequency, 2000.0},
    {ShapeId, 1.0},
  }};

  void design(const Params& p, Cascade<maxStages>& out)
  {
    m_angle.update(p[0], p[1]);
    out.stages[0] = Coefficients(m_angle, p[2]);
    out.numStages = 1;
  }

  void evaluateNearby() { m_angle.evaluateNearby(); }

private:
  DesignAngle m_angle;
};

// 10^(gain dB / 40), recomputed only when the gain moved.
class ShelfAmplitude
{
public:
  double update(double gainDb)
  {
    if (gainDb != m_gainDb)
    {
      m_gainDb = gainDb;
      m_amplitude = m_exponential(gainDb * (std::numbers::ln10 / 40.0));
    }
    return m_amplitude;
  }

  void evaluateNearby() { m_exponential.evaluateNearby(); }

private:
  double m_gainDb = std::nan("");
  double m_amplitude = 1.0;
  NearbyExponential m_exponential;
};

constexpr std::array<ParamInfo, 4> gainParams(ParamID shapeId)
{
  return {{{idSampleRate, 44100.0}, {idFrequency, 2000.0}, {idGain, -6.0}, {shapeId, 1.0}}};
}

// Parameters: sample rate, frequency, gain in dB, slope.
template <Kind K, BiquadCoefficients (*Coefficients)(const DesignAngle&, double, double)>
class ShelfDesign
{
public:
  static constexpr Kind kind = K;
  static constexpr int maxStages = 1;
  static constexpr std::array<ParamInfo, 4> params = gainParams(idSlope);

  void design(const Params& p, Cascade<maxStages>& out)
  {
    m_angle.update(p[0], p[1]);
    out.stages[0] = Coefficients(m_angle, m_amplitude.update(p[2]), p[3]);
    out.numStages = 1;
  }

  void evaluateNearby()
  {
    m_angle.evaluateNearby();
    m_amplitude.evaluateNearby();
  }

private:
  DesignAngle m_angle;
  ShelfAmplitude m_amplitude;
};

struct LowPass : ShapeDesign<kindLowPass, idQ, &lowPass> {};
struct HighPass : ShapeDesign<kindHighPass, idQ, &highPass> {};
struct AllPass : ShapeDesign<kindAllPass, idQ, &allPass> {};
struct BandPass2 : ShapeDesign<kindBandPass, idBandwidth, &bandPass2> {};
struct BandStop : ShapeDesign<kindBandStop, idBandwidth, &bandStop> {};
struct LowShelf : ShelfDesign<kindLowShelf, &lowShelf> {};
struct HighShelf : ShelfDesign<kindHighShelf, &highShelf> {};

// Parameters: sample rate, frequency, gain in dB, bandwidth in octaves.
class BandShelf
{
public:
  static constexpr Kind kind = kindBandShelf;
  static constexpr int maxStages = 1;
  static constexpr std::array<ParamInfo, 4> params = gainParams(idBandwidth);

  void design(const Params& p, Cascade<maxStages>& out) { designFrames(&p, &out, 1); }

  // The designs of up to maxFramesDesigned consecutive frames, as design() makes them one after
  // another. Each function still takes its arguments in frame order, which is all its caching
  // and nearby evaluation depend on; in passes over the frames the processor overlaps them.
  void designFrames(const Params* p, Cascade<maxStages>* out, int length)
  {
    std::array<double, maxFramesDesigned> w0;
    std::array<double, maxFramesDesigned> sn;
    std::array<double, maxFramesDesigned> cs;
    std::array<double, maxFramesDesigned> alpha;
    std::array<double, maxFramesDesigned> amplitude;
    for (std::size_t k = 0; k < static_cast<std::size_t>(length); ++k)
    {
      m_angle.update(p[k][0], p[k][1]);
      w0[k] = m_angle.w0;
      sn[k] = m_angle.sn;
      cs[k] = m_angle.cs;
    }
    for (std::size_t k = 0; k < static_cast<std::size_t>(length); ++k)
    {
      const Params& q = p[k];
      if (q[0] != m_sampleRate || q[1] != m_frequency || q[3] != m_bandWidth)
      {
        m_sampleRate = q[0];
        m_frequency = q[1];
        m_bandWidth = q[3];
        m_alpha = sn[k] * m_sinh(bandShelfSinhArgument(w0[k], sn[k], m_bandWidth));
      }
      alpha[k] = m_alpha;
    }
    for (std::size_t k = 0; k < static_cast<std::size_t>(length); ++k)
      amplitude[k] = m_amplitude.update(p[k][2]);
    // Two frames at a time: the divisions take half the turns.
    std::size_t k = 0;
    for (; k + 2 <= static_cast<std::size_t>(length); k += 2)
    {
      const Section<FramePair> s = bandShelfSection(FramePair{cs[k], cs[k + 1]}, FramePair{amplitude[k], amplitude[k + 1]},
                                                    FramePair{alpha[k], alpha[k + 1]});
      for (std::size_t lane = 0; lane < 2; ++lane)
        out[k + lane].stages[0] = {s.b0[lane], s.b1[lane], s.b2[lane], s.a1[lane], s.a2[lane]};
    }
    if (k < static_cast<std::size_t>(length))
      out[k].stages[0] = bandShelf(cs[k], amplitude[k], alpha[k]);
    for (k = 0; k < static_cast<std::size_t>(length); ++k)
      out[k].numStages = 1;
  }

  void evaluateNearby()
  {
    m_angle.evaluateNearby();
    m_amplitude.evaluateNearby();
    m_sinh.evaluateNearby();
  }

private:
  typedef double FramePair __attribute__((vector_size(16)));

  DesignAngle m_angle;
  ShelfAmplitude m_amplitude;
  double m_sampleRate = std::nan("");
  double m_frequency = std::nan("");
  double m_bandWidth = std::nan("");
  double m_alpha = 0.0;
  NearbyHyperbolicSine m_sinh;
};

} // namespace Design

} // namespace Dsp::RBJ
