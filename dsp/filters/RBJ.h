#pragma once

#include "dsp/filters/Biquad.h"
#include "dsp/filters/DesignFrequency.h"
#include "dsp/filters/Params.h"

#include <array>
#include <cmath>

// Second-order designs of the Audio EQ Cookbook.
namespace Dsp::RBJ
{

BiquadCoefficients lowPass(const DesignAngle& angle, double q);
BiquadCoefficients highPass(const DesignAngle& angle, double q);
BiquadCoefficients allPass(const DesignAngle& angle, double q);
// This band-pass and band-stop use their bandwidth as a Q: alpha = sin(w0) / (2 bandwidth).
BiquadCoefficients bandPass2(const DesignAngle& angle, double bandWidth);
BiquadCoefficients bandStop(const DesignAngle& angle, double bandWidth);
// amplitude = 10^(gain dB / 40).
BiquadCoefficients lowShelf(const DesignAngle& angle, double amplitude, double slope);
BiquadCoefficients highShelf(const DesignAngle& angle, double amplitude, double slope);
BiquadCoefficients bandShelf(const DesignAngle& angle, double amplitude, double bandWidthOctaves);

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

private:
  DesignAngle m_angle;
};

// Parameters: sample rate, frequency, gain in dB, and one shape value (slope or bandwidth).
template <Kind K, ParamID ShapeId, BiquadCoefficients (*Coefficients)(const DesignAngle&, double, double)>
class GainDesign
{
public:
  static constexpr Kind kind = K;
  static constexpr int maxStages = 1;
  static constexpr std::array<ParamInfo, 4> params{{
    {idSampleRate, 44100.0},
    {idFrequency, 2000.0},
    {idGain, -6.0},
    {ShapeId, 1.0},
  }};

  void design(const Params& p, Cascade<maxStages>& out)
  {
    m_angle.update(p[0], p[1]);
    if (p[2] != m_gainDb)
    {
      m_gainDb = p[2];
      m_amplitude = std::pow(10.0, m_gainDb / 40.0);
    }
    out.stages[0] = Coefficients(m_angle, m_amplitude, p[3]);
    out.numStages = 1;
  }

private:
  DesignAngle m_angle;
  double m_gainDb = std::nan("");
  double m_amplitude = 1.0;
};

struct LowPass : ShapeDesign<kindLowPass, idQ, &lowPass> {};
struct HighPass : ShapeDesign<kindHighPass, idQ, &highPass> {};
struct AllPass : ShapeDesign<kindAllPass, idQ, &allPass> {};
struct BandPass2 : ShapeDesign<kindBandPass, idBandwidth, &bandPass2> {};
struct BandStop : ShapeDesign<kindBandStop, idBandwidth, &bandStop> {};
struct LowShelf : GainDesign<kindLowShelf, idSlope, &lowShelf> {};
struct HighShelf : GainDesign<kindHighShelf, idSlope, &highShelf> {};
struct BandShelf : GainDesign<kindBandShelf, idBandwidth, &bandShelf> {};

} // namespace Design

} // namespace Dsp::RBJ
