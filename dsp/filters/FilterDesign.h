#pragma once

#include "dsp/filters/Biquad.h"
#include "dsp/filters/DirectFormII.h"
#include "dsp/filters/Filter.h"

#include <algorithm>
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

// Filters samples[0, length) of one channel, sample k through the first NumStages sections of
// cascades[k], with the states in locals as processStages keeps them. A non-finite output
// clears every state, as processSample does.
template <int NumStages, int MaxStages, class States>
void processStagesPerSample(const Cascade<MaxStages>* cascades, States& states, double* samples, int length)
{
  std::array<typename States::value_type, NumStages> local;
  for (std::size_t s = 0; s < NumStages; ++s)
    local[s] = states[s];
  bool cleared = false;
  for (int k = 0; k < length; ++k)
  {
    const auto& stages = cascades[k].stages;
    double y = samples[k];
    for (std::size_t s = 0; s < NumStages; ++s)
      y = local[s].process(y, stages[s]);
    if (!std::isfinite(y))
    {
      for (auto& state : local)
        state.reset();
      cleared = true;
    }
    samples[k] = y;
  }
  if (cleared)
    for (auto& state : states)
      state.reset();
  for (std::size_t s = 0; s < NumStages; ++s)
    states[s] = local[s];
}

template <int MaxStages, class States, int NumStages = 1>
void processCountedPerSample(int numStages, const Cascade<MaxStages>* cascades, States& states, double* samples,
                             int length)
{
  if constexpr (NumStages < MaxStages)
  {
    if (numStages != NumStages)
      return processCountedPerSample<MaxStages, States, NumStages + 1>(numStages, cascades, states, samples, length);
  }
  processStagesPerSample<NumStages>(cascades, states, samples, length);
}

// Filters samples[0, length) of one channel, sample k through cascades[k], as processSample
// would one by one. The sections are counted at compile time when all the cascades have as
// many, as they have unless a glide moves the order.
template <int MaxStages, class States>
void processCascadesPerSample(const Cascade<MaxStages>* cascades, States& states, double* samples, int length)
{
  const int numStages = cascades[0].numStages;
  const bool sameCount =
    std::all_of(cascades, cascades + length, [&](const Cascade<MaxStages>& c) { return c.numStages == numStages; });
  if (sameCount && numStages >= 1)
    return processCountedPerSample(numStages, cascades, states, samples, length);
  for (int k = 0; k < length; ++k)
    samples[k] = processSample(cascades[k], states, samples[k]);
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

// Designs length consecutive frames (at most maxFramesDesigned), as design() would one after
// another: in passes over the frames when the design has them.
template <class DesignClass, int MaxStages>
void designFrames(DesignClass& design, const Params* params, Cascade<MaxStages>* out, int length)
{
  if constexpr (requires { design.designFrames(params, out, length); })
    design.designFrames(params, out, length);
  else
    for (int k = 0; k < length; ++k)
      design.design(params[k], out[k]);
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
