#include "platform/iplug/HalfBandDesign.h"

#include <cmath>
#include <numbers>

namespace iplug
{
namespace
{

constexpr double kSeriesTolerance = 1e-30;
constexpr int kMaxSeriesTerms = 64;

// Elliptic modulus k = tan(wp/2) / tan(ws/2) of a half-band response with the given transition width.
double Selectivity(double transition)
{
  const double t = std::tan((1.0 - 2.0 * transition) * std::numbers::pi / 4.0);
  return t * t;
}

// Jacobi nome of the complementary modulus, from its rapidly converging power series.
double Nome(double k)
{
  const double rootComplement = std::pow(1.0 - k * k, 0.25);
  const double e = 0.5 * (1.0 - rootComplement) / (1.0 + rootComplement);
  const double e4 = e * e * e * e;
  return e * (1.0 + e4 * (2.0 + e4 * (15.0 + 150.0 * e4)));
}

// Normalised frequency of the section's pole pair, as a ratio of theta-function series.
double PoleFrequency(double q, int order, int section)
{
  double numerator = 0.0;
  for (int m = 0; m < kMaxSeriesTerms; ++m)
  {
    const double term = std::pow(q, m * (m + 1)) * std::sin((2 * m + 1) * section * std::numbers::pi / order);
    numerator += (m % 2 == 0) ? term : -term;
    if (std::abs(term) < kSeriesTolerance)
      break;
  }
  double denominator = 0.5;
  for (int m = 1; m < kMaxSeriesTerms; ++m)
  {
    const double term = std::pow(q, m * m) * std::cos(2 * m * section * std::numbers::pi / order);
    denominator += (m % 2 == 0) ? term : -term;
    if (std::abs(term) < kSeriesTolerance)
      break;
  }
  return std::pow(q, 0.25) * numerator / denominator;
}

} // namespace

void DesignHalfBand(double transition, std::span<double> coefficients)
{
  const int order = 2 * static_cast<int>(coefficients.size()) + 1;
  const double k = Selectivity(transition);
  const double q = Nome(k);
  for (std::size_t i = 0; i < coefficients.size(); ++i)
  {
    const double w = PoleFrequency(q, order, static_cast<int>(i) + 1);
    const double w2 = w * w;
    const double x = std::sqrt((1.0 - w2 * k) * (1.0 - w2 / k)) / (1.0 + w2);
    coefficients[i] = (1.0 - x) / (1.0 + x);
  }
}

} // namespace iplug
