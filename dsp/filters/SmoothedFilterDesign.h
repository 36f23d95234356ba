#pragma once

#include "dsp/filters/FilterDesign.h"

namespace Dsp
{

// A filter whose parameters glide linearly to a new setting over a fixed number of
// processed samples, redesigning every sample on the way. response() reports the
// target at once; the first setting after construction applies without a glide.
template <class DesignClass, int Channels, class StateType = DirectFormII>
class SmoothedFilterDesign : public FilterDesign<DesignClass, Channels, StateType>
{
  using Base = FilterDesign<DesignClass, Channels, StateType>;

public:
  explicit SmoothedFilterDesign(int transitionSamples)
    : m_transitionSamples(transitionSamples)
    , m_current(this->getParams())
  {
  }

  void process(int numSamples, double* const* channels) override
  {
    int i = 0;
    endGlideAtTarget();
    const int numParams = this->getNumParams();
    for (; i < numSamples && m_remaining > 0; ++i, --m_remaining)
    {
      const Params& target = this->getParams();
      const double step = 1.0 / m_remaining;
      for (int p = 0; p < numParams; ++p)
        m_current[p] += (target[p] - m_current[p]) * step;
      m_glideDesign.design(m_current, m_glide);
      for (int c = 0; c < Channels; ++c)
        channels[c][i] = processSample(m_glide, this->m_states[static_cast<std::size_t>(c)], channels[c][i]);
    }
    if (m_remaining == 0)
      m_current = this->getParams();
    if (i == numSamples)
      return;
    const auto& cascade = this->targetCascade();
    for (int c = 0; c < Channels; ++c)
      processCascade(cascade, this->m_states[static_cast<std::size_t>(c)], channels[c], i, numSamples);
  }

  std::optional<typename Base::SteadySections> steadySections(int channel) override
  {
    endGlideAtTarget();
    if (m_remaining > 0)
      return std::nullopt;
    return Base::steadySections(channel);
  }

protected:
  void onParamsChanged() override
  {
    Base::onParamsChanged();
    if (m_hasBeenSet)
    {
      m_remaining = m_transitionSamples;
      return;
    }
    m_hasBeenSet = true;
    m_current = this->getParams();
  }

private:
  // Designing the unchanged target every sample would filter identically; skip it.
  void endGlideAtTarget()
  {
    if (m_remaining > 0 && m_current == this->getParams())
      m_remaining = 0;
  }

  const int m_transitionSamples;
  int m_remaining = 0;
  bool m_hasBeenSet = false;
  Params m_current;
  DesignClass m_glideDesign;
  Cascade<Base::maxStages> m_glide;
};

} // namespace Dsp
