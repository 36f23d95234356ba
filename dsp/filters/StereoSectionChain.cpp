#include "dsp/filters/StereoSectionChain.h"

#include <cstddef>

namespace Dsp
{

namespace
{

// Two doubles, left channel in lane 0; arithmetic on it works lane by lane.
typedef double Lanes __attribute__((vector_size(16)));

struct LaneCoefficients
{
  Lanes b0;
  Lanes b1;
  Lanes b2;
  Lanes a1;
  Lanes a2;
};

struct LaneSection
{
  LaneCoefficients coefficients;
  Lanes v1;
  Lanes v2;
};

struct LaneFilter
{
  int endSection;
  bool scaled;
  Lanes gain;
};

} // namespace

bool StereoSectionChain::add(const Filter::SteadySections& left, const Filter::SteadySections& right,
                             std::optional<double> gain)
{
  const int numSections = static_cast<int>(left.coefficients.size());
  if (numSections == 0 && !gain)
    return true;
  if (mNumMembers == kMaxFilters || mNumSections + numSections > kMaxSections)
    return false;
  mMembers[static_cast<std::size_t>(mNumMembers++)] = {left, right, gain};
  mNumSections += numSections;
  return true;
}

void StereoSectionChain::process(double* left, double* right, int nFrames)
{
  // Coefficients and states live in locals so that written samples cannot alias them.
  std::array<LaneSection, kMaxSections> sections;
  std::array<LaneFilter, kMaxFilters> filters;
  std::size_t s = 0;
  for (std::size_t f = 0; f < static_cast<std::size_t>(mNumMembers); ++f)
  {
    const Member& member = mMembers[f];
    for (std::size_t k = 0; k < member.left.coefficients.size(); ++k, ++s)
    {
      const BiquadCoefficients& l = member.left.coefficients[k];
      const BiquadCoefficients& r = member.right.coefficients[k];
      const DirectFormII& lState = member.left.states[k];
      const DirectFormII& rState = member.right.states[k];
      sections[s] = {{Lanes{l.b0, r.b0}, Lanes{l.b1, r.b1}, Lanes{l.b2, r.b2}, Lanes{l.a1, r.a1}, Lanes{l.a2, r.a2}},
                     Lanes{lState.v1(), rState.v1()},
                     Lanes{lState.v2(), rState.v2()}};
    }
    const double gain = member.gain.value_or(1.0);
    filters[f] = {static_cast<int>(s), member.gain.has_value(), Lanes{gain, gain}};
  }

  for (int i = 0; i < nFrames; ++i)
  {
    Lanes y = {left[i], right[i]};
    int section = 0;
    for (int f = 0; f < mNumMembers; ++f)
    {
      const LaneFilter& filter = filters[static_cast<std::size_t>(f)];
      const int first = section;
      for (; section < filter.endSection; ++section)
      {
        LaneSection& lane = sections[static_cast<std::size_t>(section)];
        y = directFormIIStep(y, lane.coefficients, lane.v1, lane.v2);
      }
      // y - y is 0 in a lane exactly when that lane is finite.
      const Lanes difference = y - y;
      const auto finite = difference == difference;
      if (!finite[0] || !finite[1])
        for (int lane = 0; lane < 2; ++lane)
          if (!finite[lane])
            for (int k = first; k < filter.endSection; ++k)
            {
              sections[static_cast<std::size_t>(k)].v1[lane] = 0.0;
              sections[static_cast<std::size_t>(k)].v2[lane] = 0.0;
            }
      if (filter.scaled)
        y *= filter.gain;
    }
    left[i] = y[0];
    right[i] = y[1];
  }

  s = 0;
  for (std::size_t f = 0; f < static_cast<std::size_t>(mNumMembers); ++f)
  {
    const Member& member = mMembers[f];
    for (std::size_t k = 0; k < member.left.coefficients.size(); ++k, ++s)
    {
      member.left.states[k].setDelays(sections[s].v1[0], sections[s].v2[0]);
      member.right.states[k].setDelays(sections[s].v1[1], sections[s].v2[1]);
    }
  }
  mNumMembers = 0;
  mNumSections = 0;
}

} // namespace Dsp
