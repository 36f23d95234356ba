#include "dsp/filters/StereoSectionChain.h"

#include <algorithm>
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

// What follows a section: nothing, or the end of its filter (the non-finite check over the
// filter's sections from `first` on, then its gain if it has one).
struct SectionEnd
{
  bool endsFilter;
  bool scaled;
  int first;
  Lanes gain;
};

// A few consecutive sections over the whole block. Their count is a constant here, so that
// the states stay in registers and the out-of-order core can overlap the sections' feedback.
template <int N>
void runPass(LaneSection* pass, const SectionEnd* ends, double* left, double* right, int nFrames)
{
  std::array<LaneSection, N> sections;
  std::copy_n(pass, N, sections.begin());
  for (int i = 0; i < nFrames; ++i)
  {
    Lanes y = {left[i], right[i]};
    for (int k = 0; k < N; ++k)
    {
      y = directFormIIStep(y, sections[k].coefficients, sections[k].v1, sections[k].v2);
      if (!ends[k].endsFilter)
        continue;
      // y - y is 0 in a lane exactly when that lane is finite.
      const Lanes difference = y - y;
      const auto finite = difference == difference;
      if (!finite[0] || !finite[1])
        for (int j = 0; j < N; ++j)
          if (j >= ends[k].first && j <= k)
            for (int lane = 0; lane < 2; ++lane)
              if (!finite[lane])
              {
                sections[j].v1[lane] = 0.0;
                sections[j].v2[lane] = 0.0;
              }
      if (ends[k].scaled)
        y *= ends[k].gain;
    }
    left[i] = y[0];
    right[i] = y[1];
  }
  std::copy_n(sections.begin(), N, pass);
}

template <int N = 1>
void runPassOf(std::size_t count, LaneSection* pass, const SectionEnd* ends, double* left, double* right, int nFrames)
{
  if constexpr (N < StereoSectionChain::kMaxFilterSections)
  {
    if (count != N)
      return runPassOf<N + 1>(count, pass, ends, left, right, nFrames);
  }
  runPass<N>(pass, ends, left, right, nFrames);
}

} // namespace

bool StereoSectionChain::add(const Filter::SteadySections& left, const Filter::SteadySections& right,
                             std::optional<double> gain)
{
  const std::size_t numSections = left.coefficients.size();
  if (numSections == 0)
    return true;
  if (numSections > kMaxFilterSections || mNumMembers == kMaxFilters ||
      mNumSections + static_cast<int>(numSections) > kMaxSections)
    return false;
  mMembers[static_cast<std::size_t>(mNumMembers++)] = {left, right, gain};
  mNumSections += static_cast<int>(numSections);
  return true;
}

void StereoSectionChain::process(double* left, double* right, int nFrames)
{
  // Whole filters go through the block together, up to kPassSections sections at a time (a
  // longer filter alone).
  for (int begin = 0; begin < mNumMembers;)
  {
    int end = begin;
    std::size_t count = 0;
    while (end < mNumMembers && (end == begin || count + Sections(end) <= kPassSections))
      count += Sections(end++);
    RunPass(begin, end, count, left, right, nFrames);
    begin = end;
  }
  mNumMembers = 0;
  mNumSections = 0;
}

std::size_t StereoSectionChain::Sections(int member) const
{
  return mMembers[static_cast<std::size_t>(member)].left.coefficients.size();
}

void StereoSectionChain::RunPass(int begin, int end, std::size_t count, double* left, double* right, int nFrames)
{
  std::array<LaneSection, kMaxFilterSections> sections{};
  std::array<SectionEnd, kMaxFilterSections> ends{};
  std::size_t s = 0;
  for (int m = begin; m < end; ++m)
  {
    const Member& member = mMembers[static_cast<std::size_t>(m)];
    const int first = static_cast<int>(s);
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
    ends[s - 1] = {true, member.gain.has_value(), first, Lanes{gain, gain}};
  }

  runPassOf(count, sections.data(), ends.data(), left, right, nFrames);

  s = 0;
  for (int m = begin; m < end; ++m)
  {
    const Member& member = mMembers[static_cast<std::size_t>(m)];
    for (std::size_t k = 0; k < member.left.coefficients.size(); ++k, ++s)
    {
      member.left.states[k].setDelays(sections[s].v1[0], sections[s].v2[0]);
      member.right.states[k].setDelays(sections[s].v1[1], sections[s].v2[1]);
    }
  }
}

} // namespace Dsp
