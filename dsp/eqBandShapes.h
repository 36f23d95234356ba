#pragma once

#include "dsp/filters/Filter.h"
#include "dsp/filters/SmoothedFilterDesign.h"

#include <memory>

// What each equalizer shape is made of, and how the band's Q lands on a design.
namespace eqBandShapes
{

constexpr int kNumShapes = 21;
constexpr int kTransitionSamples = 1024;

// A smoothed one-channel object whose glides that follow a modulation are designed as given.
using SmoothedFactory = std::unique_ptr<Dsp::Filter> (*)(Dsp::ModulatedGlide);
using FilterFactory = std::unique_ptr<Dsp::Filter> (*)();

struct Shape
{
  SmoothedFactory makeMain;   // also the side-chain filter
  SmoothedFactory makeListen; // heard while soloed
  FilterFactory makeResponse; // plain one-channel main design, asked only for its response
  int order;                  // Butterworth order the shape sets, 0 for none
  bool hasGain;
  bool hasQ;                  // the main design takes a Q, bandwidth or slope
};

const Shape& shape(int type);

std::unique_ptr<Dsp::Filter> makeTiltHighPassListen(Dsp::ModulatedGlide modulatedGlide);
std::unique_ptr<Dsp::Filter> makeTiltLowPassListen(Dsp::ModulatedGlide modulatedGlide);

// Bandwidth in octaves for a Q-like value x: log2(1 + 1/(2x^2) + 1/(x sqrt 2)).
double qToBandwidth(double x);

// Where a Q-like value goes on a design: the parameter index (-1 for none), its id,
// the value set there, and the value carried on to the listen filter.
struct QPlacement
{
  int index;
  int id;
  double value;
  double carried;
};

QPlacement placeMainQ(const Dsp::Filter& main, double q);
QPlacement placeListenQ(const Dsp::Filter& listen, double carried);

} // namespace eqBandShapes
