#pragma once

#include "dsp/filters/Biquad.h"

namespace Dsp
{

// One step of a section with delays v1, v2, for one sample or for a vector of samples with
// coefficients of the same kind (the same operations, in the same order, in every lane).
template <class Sample, class Coefficients>
Sample directFormIIStep(Sample x, const Coefficients& s, Sample& v1, Sample& v2)
{
  // The a2 term first keeps the older state off the feedback's critical path.
  const Sample w = x - s.a2 * v2 - s.a1 * v1;
  const Sample y = s.b0 * w + s.b1 * v1 + s.b2 * v2;
  v2 = v1;
  v1 = w;
  return y;
}

// Direct form II state of one section of one channel.
class DirectFormII
{
public:
  void reset()
  {
    m_v1 = 0.0;
    m_v2 = 0.0;
  }

  double process(double x, const BiquadCoefficients& s) { return directFormIIStep(x, s, m_v1, m_v2); }

  // The delays, for code that runs the section itself and hands them back.
  double v1() const { return m_v1; }
  double v2() const { return m_v2; }
  void setDelays(double v1, double v2)
  {
    m_v1 = v1;
    m_v2 = v2;
  }

private:
  double m_v1 = 0.0;
  double m_v2 = 0.0;
};

} // namespace Dsp
