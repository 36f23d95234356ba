#pragma once

#include <array>

namespace Dsp
{

constexpr int maxParameters = 8;

// Identifies what a parameter means; a design lists the ones it takes.
enum ParamID
{
  idSampleRate,
  idFrequency,
  idQ,
  idBandwidth,
  idBandwidthHz,
  idGain,
  idSlope,
  idOrder
};

enum Kind
{
  kindLowPass,
  kindHighPass,
  kindBandPass,
  kindBandStop,
  kindLowShelf,
  kindHighShelf,
  kindBandShelf,
  kindAllPass
};

struct ParamInfo
{
  ParamID id;
  double defaultValue;
};

// A design's parameter values by index; entries the design does not use stay 0.
struct Params
{
  std::array<double, maxParameters> value{};

  double& operator[](int index) { return value[static_cast<std::size_t>(index)]; }
  double operator[](int index) const { return value[static_cast<std::size_t>(index)]; }
  bool operator==(const Params&) const = default;
};

} // namespace Dsp
