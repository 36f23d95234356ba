#pragma once

#include "dsp/filters/Biquad.h"
#include "dsp/filters/DirectFormII.h"
#include "dsp/filters/Params.h"

#include <complex>
#include <optional>
#include <span>

namespace Dsp
{

// A designed filter with named parameters, as the equalizer, the compressor and the
// spectrum plot use it. Parameter indices and ids outside the design are ignored.
class Filter
{
public:
  virtual ~Filter() = default;
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

  virtual Kind getKind() const = 0;
  virtual int getNumParams() const = 0;
  virtual ParamInfo getParamInfo(int index) const = 0;

  Params getDefaultParams() const;
  const Params& getParams() const { return m_params; }
  double getParam(int index) const;

  void setParams(const Params& parameters);
  void setParam(int index, double value);
  // As setParam, for a change that follows a modulation of the owner's rather than an edit.
  void modulateParam(int index, double value);
  void setParamById(int id, double value);
  // Index of the parameter with this id, or -1.
  int findParamId(int id) const;

  // Response of the design the parameters describe, at frequency / sample rate.
  virtual std::complex<double> response(double normalizedFrequency) const = 0;
  // Filters numSamples frames of each channel in place.
  virtual void process(int numSamples, double* const* channels) = 0;
  virtual void reset() = 0;

  // What process runs on one channel while the filter is steady: its sections and that
  // channel's states, for a caller that runs several filters side by side.
  struct SteadySections
  {
    std::span<const BiquadCoefficients> coefficients;
    std::span<DirectFormII> states;
  };
  // None while a glide is under way; a glide that has reached its target ends here, as it
  // would at the start of process.
  virtual std::optional<SteadySections> steadySections(int channel) = 0;

protected:
  Filter() = default;
  // Called after the stored parameters changed.
  virtual void onParamsChanged() = 0;
  // Called instead after modulateParam changed them.
  virtual void onParamsModulated() { onParamsChanged(); }

private:
  Params m_params;
};

} // namespace Dsp
