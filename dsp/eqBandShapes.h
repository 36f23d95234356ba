#pragma once

#include "dsp/filters/Filter.h"

#include <memory>

// What each equalizer shape is made of, and how the band's Q lands on a design.
namespace eqBandShapes
{

constexpr int kNumShapes = 21;
constexpr int kTransitionSamples = 1024;

using FilterFactory = std::unique_ptr<Dsp::Filter> (*)();

struct Shape
{
  FilterFactory makeMain;     // smoothed one-channel object, also the side-chain filter
  FilterFactory makeListen;   // smoothed one-channel object heard while soloed
  FilterFactory makeResponse; // plain one-channel main design, asked only for its response
  int order;                  // Butterworth order the shape sets, 0 for none
  bool hasGain;
  bool hasQ;                  // the main design takes a Q, bandwidth or slope
};

const Shape& shape(int type);

std::unique_ptr<Dsp::Filter> makeTiltHighPassListen();
std::unique_ptr<Dsp::Filter> makeTiltLowPassListen();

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
