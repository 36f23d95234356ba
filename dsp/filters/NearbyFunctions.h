#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

// The functions a design needs, evaluated either exactly (the library's) or, once switched to
// nearby evaluation, from the last exact evaluation by the addition theorems with the Taylor
// series of the small step d. With |d| at most kMaxNearbyStep the series' remainders stay below
// 1e-19 relative, so a value is a few ulps from the exact one; a farther argument is evaluated
// exactly and becomes the new anchor. A glide moves its arguments by tiny steps, so it mostly
// pays a few multiply-adds instead of a library call.
namespace Dsp
{

constexpr double kMaxNearbyStep = 1.0 / 128.0;

namespace Series
{

// Horner form of sum c[k] x^k for k = 0 to N - 1.
template <std::size_t N>
double polynomial(double x, const std::array<double, N>& c)
{
  double sum = c[N - 1];
  for (std::size_t k = N - 1; k-- > 0;)
    sum = c[k] + x * sum;
  return sum;
}

// 1 / n!
constexpr double inverseFactorial(int n)
{
  double f = 1.0;
  for (int k = 2; k <= n; ++k)
    f *= k;
  return 1.0 / f;
}

// Coefficients 1 / (first + step k)!, their signs alternating from firstSign when asked.
template <std::size_t N>
constexpr std::array<double, N> taylor(int first, int step, double firstSign, bool alternating)
{
  std::array<double, N> c{};
  double sign = firstSign;
  for (std::size_t k = 0; k < N; ++k, sign = alternating ? -sign : sign)
    c[k] = sign * inverseFactorial(first + step * static_cast<int>(k));
  return c;
}

// sin d, cos d - 1, sinh d, cosh d - 1 and e^d - 1, to the terms that the step bound needs.
inline double sin(double d)
{
  static constexpr auto c = taylor<3>(1, 2, 1.0, true);
  return d * polynomial(d * d, c);
}

inline double cosMinusOne(double d)
{
  static constexpr auto c = taylor<3>(2, 2, -1.0, true);
  return d * d * polynomial(d * d, c);
}

inline double sinh(double d)
{
  static constexpr auto c = taylor<3>(1, 2, 1.0, false);
  return d * polynomial(d * d, c);
}

inline double coshMinusOne(double d)
{
  static constexpr auto c = taylor<3>(2, 2, 1.0, false);
  return d * d * polynomial(d * d, c);
}

inline double expMinusOne(double d)
{
  static constexpr auto c = taylor<7>(1, 1, 1.0, false);
  return d * polynomial(d, c);
}

} // namespace Series

// Holds the anchor of one function: the argument last evaluated exactly, and whether nearby
// evaluation is on at all. Functions that pass through zero there (sin, tan, sinh) keep their
// relative precision near it with steps also bounded by the anchor's own size.
class NearbyAnchor
{
public:
  void evaluateNearby() { m_nearby = true; }

protected:
  explicit NearbyAnchor(bool zeroAtZero) : m_zeroAtZero(zeroAtZero) {}

  bool nearby() const { return m_nearby; }

  // The step from the anchor, or NaN when x must be evaluated exactly (and becomes the anchor).
  double stepTo(double x)
  {
    const double d = x - m_anchor;
    const double bound = m_zeroAtZero ? kMaxNearbyStep * std::min(std::abs(m_anchor), 1.0) : kMaxNearbyStep;
    if (m_nearby && std::abs(d) <= bound)
      return d;
    m_anchor = x;
    return std::numeric_limits<double>::quiet_NaN();
  }

private:
  const bool m_zeroAtZero;
  bool m_nearby = false;
  double m_anchor = std::numeric_limits<double>::quiet_NaN();
};

struct SineCosine
{
  double sin;
  double cos;
};

class NearbySineCosine : public NearbyAnchor
{
public:
  NearbySineCosine() : NearbyAnchor(true) {}

  SineCosine operator()(double x)
  {
    const double d = stepTo(x);
    if (std::isnan(d))
    {
      m_anchorValue = {std::sin(x), std::cos(x)};
      return m_anchorValue;
    }
    const double s = Series::sin(d);
    const double c = Series::cosMinusOne(d);
    const auto [sa, ca] = m_anchorValue;
    return {sa + (sa * c + ca * s), ca + (ca * c - sa * s)};
  }

private:
  SineCosine m_anchorValue{};
};

class NearbyTangent : public NearbyAnchor
{
public:
  NearbyTangent() : NearbyAnchor(true) {}

  double operator()(double x)
  {
    const double d = stepTo(x);
    if (std::isnan(d))
    {
      if (nearby())
      {
        m_sin = std::sin(x);
        m_cos = std::cos(x);
      }
      return std::tan(x);
    }
    const double s = Series::sin(d);
    const double c = Series::cosMinusOne(d);
    return (m_sin + (m_sin * c + m_cos * s)) / (m_cos + (m_cos * c - m_sin * s));
  }

private:
  double m_sin = 0.0;
  double m_cos = 1.0;
};

class NearbyExponential : public NearbyAnchor
{
public:
  NearbyExponential() : NearbyAnchor(false) {}

  double operator()(double x)
  {
    const double d = stepTo(x);
    if (std::isnan(d))
    {
      m_value = std::exp(x);
      return m_value;
    }
    return m_value + m_value * Series::expMinusOne(d);
  }

private:
  double m_value = 1.0;
};

class NearbyHyperbolicSine : public NearbyAnchor
{
public:
  NearbyHyperbolicSine() : NearbyAnchor(true) {}

  double operator()(double x)
  {
    const double d = stepTo(x);
    if (std::isnan(d))
    {
      m_sinh = std::sinh(x);
      if (nearby())
        m_cosh = std::cosh(x);
      return m_sinh;
    }
    return m_sinh + (m_sinh * Series::coshMinusOne(d) + m_cosh * Series::sinh(d));
  }

private:
  double m_sinh = 0.0;
  double m_cosh = 1.0;
};

} // namespace Dsp
