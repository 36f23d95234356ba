#pragma once

#include "dsp/filters/Filter.h"

#include <array>
#include <optional>

namespace Dsp
{

// Steady filters in series, run over both channels of a block at once, frame by frame: each
// channel in one lane of a vector, each filter's sections and then its optional gain. A lane
// does exactly the operations of the filter run alone, in the same order, so the output is
// the same to the bit; a filter whose output goes non-finite in a channel starts that
// channel's states afresh, as it would alone.
//
// Holds pointers to the filters' coefficients and states until process; add allocates nothing.
class StereoSectionChain
{
public:
  static constexpr int kMaxSections = 32;
  static constexpr int kMaxFilters = 16;

  // Appends a filter whose channels have the same number of sections; one without sections
  // or gain changes nothing and is left out. False, and nothing added, when the chain has no
  // room left for it.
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

  std::array<Member, kMaxFilters> mMembers{};
  int mNumMembers = 0;
  int mNumSections = 0;
};

} // namespace Dsp
