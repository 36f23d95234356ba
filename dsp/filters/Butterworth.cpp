#include "dsp/filters/Butterworth.h"

#include <numbers>

namespace Dsp::Butterworth
{

namespace
{

// Pole pair k of the analog prototype of order n sits at -cos(t) +- j sin(t) with
// t = pi (1/2 - (2k + 1) / (2n)); pair 0 is the one nearest the axis (highest Q).
struct PoleAngles
{
  std::array<std::array<double, maxOrder / 2>, maxOrder + 1> cosine{};
  std::array<std::array<double, maxOrder / 2>, maxOrder + 1> sine{};
};

const PoleAngles poleAngles = [] {
  PoleAngles angles;
  for (int n = 1; n <= maxOrder; ++n)
    for (int k = 0; k < n / 2; ++k)
    {
      const double t = std::numbers::pi * (0.5 - (2.0 * k + 1.0) / (2.0 * n));
      angles.cosine[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)] = std::cos(t);
      angles.sine[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)] = std::sin(t);
    }
  return angles;
}();

double poleCos(int order, int pair)
{
  return poleAngles.cosine[static_cast<std::size_t>(order)][static_cast<std::size_t>(pair)];
}

double poleSin(int order, int pair)
{
  return poleAngles.sine[static_cast<std::size_t>(order)][static_cast<std::size_t>(pair)];
}

// The bilinear image z = (1 + s) / (1 - s) of an analog root s = x + jy, as the
// polynomial 1 + c1 z^-1 + c2 z^-2 of the root and its conjugate.
struct RootPair
{
  double c1;
  double c2;

  static RootPair fromAnalog(double x, double y)
  {
    const double inverseD = 1.0 / ((1.0 - x) * (1.0 - x) + y * y);
    const double re = (1.0 - x * x - y * y) * inverseD;
    const double magnitudeSquared = ((1.0 + x) * (1.0 + x) + y * y) * inverseD;
    return {-2.0 * re, magnitudeSquared};
  }

  // Value of the polynomial at z = +1 (sign 1) or z = -1 (sign -1).
  double at(double sign) const { return 1.0 + sign * c1 + c2; }
};

double bilinearReal(double x)
{
  return (1.0 + x) / (1.0 - x);
}

enum class ShelfSide
{
  low,
  high
};

// Zeros and poles of a section lie at -g e^{jt} and -(1/g) e^{jt} (low shelf; swapped for
// the high shelf). Each section is scaled to unity gain where the shelf is flat.
void designShelf(ShelfSide side, int order, double k, double g, BiquadCoefficients* sections)
{
  const double zeroRadius = side == ShelfSide::low ? g : 1.0 / g;
  const double poleRadius = 1.0 / zeroRadius;
  const double flatAt = side == ShelfSide::low ? -1.0 : 1.0;
  for (int i = 0; i < order / 2; ++i)
  {
    const double c = poleCos(order, i);
    const double s = poleSin(order, i);
    const RootPair zeros = RootPair::fromAnalog(-k * zeroRadius * c, -k * zeroRadius * s);
    const RootPair poles = RootPair::fromAnalog(-k * poleRadius * c, -k * poleRadius * s);
    const double scale = poles.at(flatAt) / zeros.at(flatAt);
    sections[i] = {scale, scale * zeros.c1, scale * zeros.c2, poles.c1, poles.c2};
  }
  if (order % 2 == 1)
  {
    const double zero = bilinearReal(-k * zeroRadius);
    const double pole = bilinearReal(-k * poleRadius);
    const double scale = (1.0 - flatAt * pole) / (1.0 - flatAt * zero);
    sections[order / 2] = {scale, -scale * zero, 0.0, -pole, 0.0};
  }
}

} // namespace

void designLowPass(int order, double k, BiquadCoefficients* sections)
{
  const double k2 = k * k;
  for (int i = 0; i < order / 2; ++i)
  {
    const double kOverQ = 2.0 * poleCos(order, i) * k;
    const double norm = 1.0 / (1.0 + kOverQ + k2);
    const double b0 = k2 * norm;
    sections[i] = {b0, 2.0 * b0, b0, 2.0 * (k2 - 1.0) * norm, (1.0 - kOverQ + k2) * norm};
  }
  if (order % 2 == 1)
  {
    const double norm = 1.0 / (1.0 + k);
    sections[order / 2] = {k * norm, k * norm, 0.0, (k - 1.0) * norm, 0.0};
  }
}

void designHighPass(int order, double k, BiquadCoefficients* sections)
{
  const double k2 = k * k;
  for (int i = 0; i < order / 2; ++i)
  {
    const double kOverQ = 2.0 * poleCos(order, i) * k;
    const double norm = 1.0 / (1.0 + kOverQ + k2);
    sections[i] = {norm, -2.0 * norm, norm, 2.0 * (k2 - 1.0) * norm, (1.0 - kOverQ + k2) * norm};
  }
  if (order % 2 == 1)
  {
    const double norm = 1.0 / (1.0 + k);
    sections[order / 2] = {norm, -norm, 0.0, (k - 1.0) * norm, 0.0};
  }
}

void designLowShelf(int order, double k, double g, BiquadCoefficients* sections)
{
  designShelf(ShelfSide::low, order, k, g, sections);
}

void designHighShelf(int order, double k, double g, BiquadCoefficients* sections)
{
  designShelf(ShelfSide::high, order, k, g, sections);
}

} // namespace Dsp::Butterworth
