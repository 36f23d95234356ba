#pragma once

#include "dsp/filters/Filter.h"

#include <array>
#include <cstddef>
#include <optional>

namespace Dsp
{

// Steady filters in series, run over both channels of a block at once: each channel in one
// lane of a vector, each filter's sections and then its optional gain. Consecutive filters go
// through the block together, a few sections at a time, frame by frame. A lane does exactly
// the operations of the filter run alone, in the same order, so the output is the same to the
// bit; a filter whose output goes non-finite in a channel starts that channel's states afresh,
// as it would alone.
//
// Holds pointers to the filters' coefficients and states until process; add allocates nothing.
class StereoSectionChain
{
public:
  // Sections that go through the block together: more overlap their feedback, but a frame's
  // longer path through them leaves the processor fewer frames in flight.
  static constexpr std::size_t kPassSections = 2;
  static constexpr std::size_t kMaxFilterSections = 4;
  static constexpr int kMaxSections = 32;
  static constexpr int kMaxFilters = 16;

  // Appends a filter whose channels have the same number of sections, at most kMaxFilterSections;
  // one without sections (nothing to run) is left out. False, and nothing added, when the
  // filter does not fit.
  bool add(const Filter::SteadySections& left, const Filter::SteadySections& right, std::optional<double> gain);

  bool empty() const { return mNumMembers == 0; }

  // Runs the chain over nFrames frames of both channels in place, stores the states back
  // and empties the chain.
  void process(double* left, double* right, int nFrames);

private:
  struct Member
  {
    Filter::SteadySections left;
    Filter::SteadySections right;
    std::optional<double> gain;
  };

  std::size_t Sections(int member) const;
  void RunPass(int begin, int end, std::size_t count, double* left, double* right, int nFrames);

  std::array<Member, kMaxFilters> mMembers{};
  int mNumMembers = 0;
  int mNumSections = 0;
};

} // namespace Dsp
