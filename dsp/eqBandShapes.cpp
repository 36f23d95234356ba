/*
 * Maps each equalizer type number to the factories and flags of its shape, and places a band's Q
 * on whichever Q-like parameter a built design exposes. shape() reads a constant table that
 * shapeOf builds at compile time. shapeOf also reads each main design's parameter list to set
 * hasGain and hasQ. After a main filter is built, placeMainQ picks the parameter and value for the
 * band's Q and returns a carried value, which placeListenQ then places on the listen filter.
 */
#include "dsp/eqBandShapes.h"

#include "dsp/filters/Dsp.h"

#include <array>
#include <cmath>
#include <numbers>

namespace eqBandShapes
{

namespace
{

// Each smoothed filter has one channel in direct form II and glides to new coefficients over
// kTransitionSamples samples.
template <class Design>
std::unique_ptr<Dsp::Filter> makeSmoothed(Dsp::ModulatedGlide modulatedGlide)
{
  return std::make_unique<Dsp::SmoothedFilterDesign<Design, 1, Dsp::DirectFormII>>(kTransitionSamples, modulatedGlide);
}

template <class Design>
std::unique_ptr<Dsp::Filter> makePlain()
{
  return std::make_unique<Dsp::FilterDesign<Design, 1, Dsp::DirectFormII>>();
}

// Evaluated at compile time against the design's static parameter list, so a shape's flags follow
// its design.
template <class Design>
constexpr bool takes(Dsp::ParamID id)
{
  for (const auto& info : Design::params)
    if (info.id == id)
      return true;
  return false;
}

// The order defaults to 0 for shapes that set none; hasQ treats Q, bandwidth, bandwidth in Hz and
// slope alike.
template <class Main, class Listen>
constexpr Shape shapeOf(int order = 0)
{
  return {&makeSmoothed<Main>,
          &makeSmoothed<Listen>,
          &makePlain<Main>,
          order,
          takes<Main>(Dsp::idGain),
          takes<Main>(Dsp::idQ) || takes<Main>(Dsp::idBandwidth) || takes<Main>(Dsp::idBandwidthHz) ||
            takes<Main>(Dsp::idSlope)};
}

namespace RBJ = Dsp::RBJ::Design;
namespace BW = Dsp::Butterworth::Design;

// The entry at position n is the shape of type n.
constexpr std::array<Shape, kNumShapes> kShapes{{
  shapeOf<RBJ::LowPass, RBJ::HighPass>(),
  shapeOf<BW::LowPass<1>, BW::HighPass<1>>(1),
  shapeOf<BW::LowPass<2>, BW::HighPass<2>>(2),
  shapeOf<BW::LowPass<3>, BW::HighPass<3>>(3),
  shapeOf<BW::LowPass<4>, BW::HighPass<4>>(4),
  shapeOf<RBJ::HighPass, RBJ::LowPass>(),
  shapeOf<BW::HighPass<1>, BW::LowPass<1>>(1),
  shapeOf<BW::HighPass<2>, BW::LowPass<2>>(2),
  shapeOf<BW::HighPass<3>, BW::LowPass<3>>(3),
  shapeOf<BW::HighPass<4>, BW::LowPass<4>>(4),
  shapeOf<RBJ::BandShelf, RBJ::BandPass2>(),
  shapeOf<RBJ::LowShelf, RBJ::LowPass>(),
  shapeOf<BW::LowShelf<2>, BW::LowPass<2>>(),
  shapeOf<RBJ::HighShelf, RBJ::HighPass>(),
  shapeOf<BW::HighShelf<2>, BW::HighPass<2>>(),
  shapeOf<RBJ::BandPass2, RBJ::BandStop>(),
  shapeOf<RBJ::BandStop, RBJ::BandPass2>(),
  shapeOf<BW::LowPass<8>, BW::HighPass<8>>(8),
  shapeOf<BW::HighPass<8>, BW::LowPass<8>>(8),
  shapeOf<RBJ::AllPass, RBJ::AllPass>(),
  shapeOf<RBJ::HighShelf, RBJ::HighShelf>(),
}};

} // namespace

// No range check: type must lie in [0, kNumShapes).
const Shape& shape(int type)
{
  return kShapes[static_cast<std::size_t>(type)];
}

std::unique_ptr<Dsp::Filter> makeTiltHighPassListen(Dsp::ModulatedGlide modulatedGlide)
{
  return makeSmoothed<RBJ::HighPass>(modulatedGlide);
}

std::unique_ptr<Dsp::Filter> makeTiltLowPassListen(Dsp::ModulatedGlide modulatedGlide)
{
  return makeSmoothed<RBJ::LowPass>(modulatedGlide);
}

// For x = 1/sqrt(2) the argument is 1 + 1 + sqrt(4 * 0.5 - 1) = 3, giving log2(3) ≈ 1.585 octaves.
double qToBandwidth(double x)
{
  return std::log((1.0 + 1.0 / (2.0 * x * x)) + std::sqrt((1.0 / (x * x) + 2.0) * 2.0 * 0.25 - 1.0)) /
         std::numbers::ln2;
}

QPlacement placeMainQ(const Dsp::Filter& main, double q)
{
  // When a design has several, Q is chosen before bandwidth and bandwidth before slope.
  if (const int i = main.findParamId(Dsp::idQ); i >= 0)
    return {i, Dsp::idQ, q, q};
  if (const int i = main.findParamId(Dsp::idBandwidth); i >= 0)
  {
    // A band-pass main converts three times the Q, and that tripled value is what gets carried on.
    const double x = main.getKind() == Dsp::kindBandPass ? 3.0 * q : q;
    return {i, Dsp::idBandwidth, qToBandwidth(x), x};
  }
  if (const int i = main.findParamId(Dsp::idSlope); i >= 0)
    return {i, Dsp::idSlope, q, q};
  // With none of these parameters, index and id are -1 and the Q is still carried on unchanged.
  return {-1, -1, 0.0, q};
}

QPlacement placeListenQ(const Dsp::Filter& listen, double carried)
{
  if (const int i = listen.findParamId(Dsp::idQ); i >= 0)
    return {i, Dsp::idQ, carried, carried};
  if (const int i = listen.findParamId(Dsp::idBandwidth); i >= 0)
    return {i, Dsp::idBandwidth,
            qToBandwidth(listen.getKind() == Dsp::kindBandPass ? 3.0 * carried : carried), carried};
  if (const int i = listen.findParamId(Dsp::idSlope); i >= 0)
    return {i, Dsp::idSlope, carried, carried};
  return {-1, -1, 0.0, carried};
}

} // namespace eqBandShapes
