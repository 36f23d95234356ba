#pragma once

#include "dsp/filters/FilterDesign.h"

#include <algorithm>

namespace Dsp
{

// How a glide that only follows a modulation (modulateParam) designs its samples: exactly,
// or with the design's functions evaluated near their last exact evaluation (a few ulps off,
// at a fraction of the cost; see NearbyFunctions.h).
enum class ModulatedGlide
{
  designedExactly,
  evaluatedNearby
};

// A filter whose parameters glide linearly to a new setting over a fixed number of
// processed samples, redesigning every sample on the way. response() reports the
// target at once; the first setting after construction applies without a glide.
// For the transition length after an edit (setParam) every glide is designed exactly.
template <class DesignClass, int Channels, class StateType = DirectFormII>
class SmoothedFilterDesign : public FilterDesign<DesignClass, Channels, StateType>
{
  using Base = FilterDesign<DesignClass, Channels, StateType>;

public:
  explicit SmoothedFilterDesign(int transitionSamples, ModulatedGlide modulatedGlide = ModulatedGlide::designedExactly)
    : m_transitionSamples(transitionSamples)
    , m_modulatedGlide(modulatedGlide)
    , m_current(this->getParams())
  {
    m_nearbyDesign.evaluateNearby();
  }

  void process(int numSamples, double* const* channels) override
  {
    int i = 0;
    endGlideAtTarget();
    const int exactEnd = m_modulatedGlide == ModulatedGlide::designedExactly ? numSamples : std::min(m_exactLeft, numSamples);
    if (i < exactEnd && m_remaining > 0)
      i = glide(m_glideDesign, ModulatedGlide::designedExactly, channels, i, std::min(exactEnd, i + m_remaining));
    if (i < numSamples && m_remaining > 0)
      i = glide(m_nearbyDesign, ModulatedGlide::evaluatedNearby, channels, i, std::min(numSamples, i + m_remaining));
    m_exactLeft = std::max(m_exactLeft - numSamples, 0);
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
    onParamsModulated();
    m_exactLeft = m_transitionSamples;
  }

  void onParamsModulated() override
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
  // Glides frames [begin, end), one step of the parameters and one design a frame; returns end.
  // A chunk of frames is designed first and then filtered: apart from the filters' recursion
  // the designs of neighbouring frames overlap in the processor, and every frame still takes
  // the same operations in the same order. A glide evaluated nearby takes its steps from the
  // start of the chunk instead of each from the last, so that they need not wait on one
  // another (a few ulps off).
  int glide(DesignClass& design, ModulatedGlide how, double* const* channels, int begin, int end)
  {
    const Params target = this->getParams();
    Params current = m_current;
    int remaining = m_remaining;
    std::array<Params, maxFramesDesigned> params;
    std::array<Cascade<Base::maxStages>, maxFramesDesigned> designs;
    for (int start = begin; start < end; start += maxFramesDesigned)
    {
      const int length = std::min(maxFramesDesigned, end - start);
      if (how == ModulatedGlide::designedExactly)
        stepOneByOne(current, target, remaining, params.data(), length);
      else
        stepFromStart(current, target, remaining, params.data(), length);
      current = params[static_cast<std::size_t>(length - 1)];
      remaining -= length;
      designFrames(design, params.data(), designs.data(), length);
      for (std::size_t c = 0; c < Channels; ++c)
        processCascadesPerSample(designs.data(), this->m_states[c], channels[c] + start, length);
    }
    m_current = current;
    m_remaining = remaining;
    return end;
  }

  // The parameters of the next length frames, each a step from the last towards the target.
  static void stepOneByOne(Params current, const Params& target, int remaining, Params* out, int length)
  {
    for (int k = 0; k < length; ++k, --remaining)
    {
      const double step = 1.0 / remaining;
      for (std::size_t p = 0; p < DesignClass::params.size(); ++p)
        current.value[p] += (target.value[p] - current.value[p]) * step;
      out[k] = current;
    }
  }

  // The same in closed form, from where the frames start; the last step lands on the target.
  static void stepFromStart(const Params& from, const Params& target, int remaining, Params* out, int length)
  {
    const double perFrame = 1.0 / remaining;
    for (int k = 0; k < length; ++k)
    {
      out[k] = target;
      if (k + 1 == remaining)
        continue;
      const double fraction = (k + 1) * perFrame;
      for (std::size_t p = 0; p < DesignClass::params.size(); ++p)
        out[k].value[p] = from.value[p] + (target.value[p] - from.value[p]) * fraction;
    }
  }

  // Designing the unchanged target every sample would filter identically; skip it.
  void endGlideAtTarget()
  {
    if (m_remaining > 0 && m_current == this->getParams())
      m_remaining = 0;
  }

  const int m_transitionSamples;
  const ModulatedGlide m_modulatedGlide;
  int m_remaining = 0;
  // Frames left of the exactly designed glide after the last edit.
  int m_exactLeft = 0;
  bool m_hasBeenSet = false;
  Params m_current;
  DesignClass m_glideDesign;
  DesignClass m_nearbyDesign;
};

} // namespace Dsp
