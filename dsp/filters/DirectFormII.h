#pragma once

#include "dsp/filters/Biquad.h"

namespace Dsp
{

// Direct form II state of one section of one channel.
class DirectFormII
{
public:
  void reset()
  {
    m_v1 = 0.0;
    m_v2 = 0.0;
  }

  double process(double x, const BiquadCoefficients& s)
  {
    // The a2 term first keeps the older state off the feedback's critical path.
    const double w = x - s.a2 * m_v2 - s.a1 * m_v1;
    const double y = s.b0 * w + s.b1 * m_v1 + s.b2 * m_v2;
    m_v2 = m_v1;
    m_v1 = w;
    return y;
  }

private:
  double m_v1 = 0.0;
  double m_v2 = 0.0;
};

} // namespace Dsp
