#pragma once

#include "dsp/filters/Biquad.h"
#include "dsp/filters/DirectFormII.h"
#include "dsp/filters/Filter.h"

#include <array>
#include <cmath>

namespace Dsp
{

// Filters frames [begin, end) of one channel through a cascade. A state that went
// non-finite is cleared so that one bad sample cannot silence the channel for good.
template <class CascadeType, class States>
void processCascade(const CascadeType& cascade, States& states, double* samples, int begin, int end)
{
  for (int i = begin; i < end; ++i)
  {
    double y = samples[i];
    for (int s = 0; s < cascade.numStages; ++s)
      y = states[static_cast<std::size_t>(s)].process(y, cascade.stages[static_cast<std::size_t>(s)]);
    if (!std::isfinite(y))
      for (auto& state : states)
        state.reset();
    samples[i] = y;
  }
}

// A filter whose coefficients follow its parameters at once. The design is made lazily,
// when the filter next processes or reports a response, so setting many parameters in a
// row costs one design.
template <class DesignClass, int Channels, class StateType = DirectFormII>
class FilterDesign : public Filter
{
public:
  static constexpr int maxStages = DesignClass::maxStages;

  FilterDesign() { setParams(getDefaultParams()); }

  Kind getKind() const override { return DesignClass::kind; }
  int getNumParams() const override { return static_cast<int>(DesignClass::params.size()); }
  ParamInfo getParamInfo(int index) const override
  {
    return DesignClass::params[static_cast<std::size_t>(index)];
  }

  std::complex<double> response(double normalizedFrequency) const override
  {
    return targetCascade().response(normalizedFrequency);
  }

  void process(int numSamples, double* const* channels) override
  {
    const auto& cascade = targetCascade();
    for (int c = 0; c < Channels; ++c)
      processCascade(cascade, m_states[static_cast<std::size_t>(c)], channels[c], 0, numSamples);
  }

  void reset() override
  {
    for (auto& channel : m_states)
      for (auto& state : channel)
        state.reset();
  }

protected:
  void onParamsChanged() override { m_targetDirty = true; }

  const Cascade<maxStages>& targetCascade() const
  {
    if (m_targetDirty)
    {
      m_targetDesign.design(getParams(), m_target);
      m_targetDirty = false;
    }
    return m_target;
  }

  std::array<std::array<StateType, maxStages>, Channels> m_states{};

private:
  mutable DesignClass m_targetDesign;
  mutable Cascade<maxStages> m_target;
  mutable bool m_targetDirty = true;
};

} // namespace Dsp
