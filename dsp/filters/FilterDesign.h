#pragma once

#include "dsp/filters/Biquad.h"
#include "dsp/filters/DirectFormII.h"
#include "dsp/filters/Filter.h"

#include <array>
#include <cmath>
#include <type_traits>

namespace Dsp
{

// Filters frames [begin, end) of one channel through the first NumStages sections. The
// coefficients and states live in locals so that they stay in registers: written samples
// cannot alias them. A state that went non-finite is cleared, so that one bad sample
// cannot silence the channel for good.
template <int NumStages, int MaxStages, class States>
void processStages(const Cascade<MaxStages>& cascade, States& states, double* samples, int begin, int end)
{
  std::array<BiquadCoefficients, NumStages> coefficients;
  std::array<typename States::value_type, NumStages> local;
  for (std::size_t s = 0; s < NumStages; ++s)
  {
    coefficients[s] = cascade.stages[s];
    local[s] = states[s];
  }
  for (int i = begin; i < end; ++i)
  {
    double y = samples[i];
    for (std::size_t s = 0; s < NumStages; ++s)
      y = local[s].process(y, coefficients[s]);
    if (!std::isfinite(y))
      for (auto& state : local)
        state.reset();
    samples[i] = y;
  }
  for (std::size_t s = 0; s < NumStages; ++s)
    states[s] = local[s];
}

// One sample through every section, for a cascade that changes every sample.
template <int MaxStages, class States>
double processSample(const Cascade<MaxStages>& cascade, States& states, double x)
{
  for (int s = 0; s < cascade.numStages; ++s)
    x = states[static_cast<std::size_t>(s)].process(x, cascade.stages[static_cast<std::size_t>(s)]);
  if (!std::isfinite(x))
    for (auto& state : states)
      state.reset();
  return x;
}

template <int MaxStages, class States, int NumStages = 1>
void processCascade(const Cascade<MaxStages>& cascade, States& states, double* samples, int begin, int end)
{
  if constexpr (NumStages < MaxStages)
  {
    if (cascade.numStages != NumStages)
      return processCascade<MaxStages, States, NumStages + 1>(cascade, states, samples, begin, end);
  }
  processStages<NumStages>(cascade, states, samples, begin, end);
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

  std::optional<SteadySections> steadySections(int channel) override
  {
    if constexpr (!std::is_same_v<StateType, DirectFormII>)
      return std::nullopt;
    else
    {
      const auto& cascade = targetCascade();
      const auto numStages = static_cast<std::size_t>(cascade.numStages);
      return SteadySections{std::span(cascade.stages).first(numStages),
                            std::span(m_states[static_cast<std::size_t>(channel)]).first(numStages)};
    }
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
