#pragma once

#include "dsp/filters/Params.h"

#include <complex>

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
