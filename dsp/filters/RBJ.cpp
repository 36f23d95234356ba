/*
 * Implements the second-order designs declared in RBJ.h. Each function builds the unnormalised b0,
 * b1, b2, a0, a1, a2 from the design angle's sn and cs plus one shape value, then passes them to
 * normalised(), which divides everything by a0. The shelves get their alpha from shelfAlpha, which
 * limits the implied Q.
 */
#include "dsp/filters/RBJ.h"

#include <algorithm>
#include <numbers>

namespace Dsp::RBJ
{

namespace
{

// A shelf's slope stands for a Q: 1/Q^2 = (A + 1/A)(1/S - 1) + 2. Past the largest
// slope the gain allows this turns negative (no real filter); near it the poles reach
// the unit circle. Holding 1/Q^2 at or above 1/100 keeps the shelf stable and finite.
double shelfAlpha(const DesignAngle& angle, double amplitude, double slope)
{
  // A floor of 1/100 on 1/Q^2 means Q is never above 10.
  constexpr double minInverseQSquared = 1.0 / (10.0 * 10.0);
  // Example: amplitude 1 (0 dB) and slope 1 give 2 * 0 + 2 = 2, so Q = 1/sqrt(2).
  const double inverseQSquared = (amplitude + 1.0 / amplitude) * (1.0 / slope - 1.0) + 2.0;
  return angle.sn / 2.0 * std::sqrt(std::max(inverseQSquared, minInverseQSquared));
}

} // namespace

BiquadCoefficients lowPass(const DesignAngle& angle, double q)
{
  // With b0 + b1 + b2 equal to a0 + a1 + a2 = 2(1 - cs), the gain at DC is exactly 1.
  const double alpha = angle.sn / (2.0 * q);
  const double b1 = 1.0 - angle.cs;
  return normalised(b1 / 2.0, b1, b1 / 2.0, 1.0 + alpha, -2.0 * angle.cs, 1.0 - alpha);
}

BiquadCoefficients highPass(const DesignAngle& angle, double q)
{
  const double alpha = angle.sn / (2.0 * q);
  // At Nyquist b0 - b1 + b2 and a0 - a1 + a2 both equal 2(1 + cs), so the gain there is 1.
  const double b1 = -(1.0 + angle.cs);
  return normalised(-b1 / 2.0, b1, -b1 / 2.0, 1.0 + alpha, -2.0 * angle.cs, 1.0 - alpha);
}

BiquadCoefficients allPass(const DesignAngle& angle, double q)
{
  const double alpha = angle.sn / (2.0 * q);
  // The numerator is the denominator reversed, so the magnitude is 1 at every frequency.
  return normalised(1.0 - alpha, -2.0 * angle.cs, 1.0 + alpha, 1.0 + alpha, -2.0 * angle.cs, 1.0 - alpha);
}

BiquadCoefficients bandPass2(const DesignAngle& angle, double bandWidth)
{
  const double alpha = angle.sn / (2.0 * bandWidth);
  // With b1 = 0 and b2 = -b0, there are zeros at DC and Nyquist.
  return normalised(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * angle.cs, 1.0 - alpha);
}

BiquadCoefficients bandStop(const DesignAngle& angle, double bandWidth)
{
  const double alpha = angle.sn / (2.0 * bandWidth);
  // The numerator's zeros lie on the unit circle at w0, which gives the notch.
  return normalised(1.0, -2.0 * angle.cs, 1.0, 1.0 + alpha, -2.0 * angle.cs, 1.0 - alpha);
}

BiquadCoefficients lowShelf(const DesignAngle& angle, double amplitude, double slope)
{
  const double a = amplitude;
  const double cs = angle.cs;
  // root is 2 sqrt(A) alpha, the term the cookbook adds and subtracts in both b and a.
  const double root = 2.0 * std::sqrt(a) * shelfAlpha(angle, a, slope);
  return normalised(a * ((a + 1.0) - (a - 1.0) * cs + root), 2.0 * a * ((a - 1.0) - (a + 1.0) * cs),
                    a * ((a + 1.0) - (a - 1.0) * cs - root), (a + 1.0) + (a - 1.0) * cs + root,
                    -2.0 * ((a - 1.0) + (a + 1.0) * cs), (a + 1.0) + (a - 1.0) * cs - root);
}

BiquadCoefficients highShelf(const DesignAngle& angle, double amplitude, double slope)
{
  const double a = amplitude;
  const double cs = angle.cs;
  const double root = 2.0 * std::sqrt(a) * shelfAlpha(angle, a, slope);
  return normalised(a * ((a + 1.0) + (a - 1.0) * cs + root), -2.0 * a * ((a - 1.0) + (a + 1.0) * cs),
                    a * ((a + 1.0) + (a - 1.0) * cs - root), (a + 1.0) - (a - 1.0) * cs + root,
                    2.0 * ((a - 1.0) - (a + 1.0) * cs), (a + 1.0) - (a - 1.0) * cs - root);
}

double bandShelfAlpha(const DesignAngle& angle, double bandWidthOctaves)
{
  return angle.sn * std::sinh(bandShelfSinhArgument(angle.w0, angle.sn, bandWidthOctaves));
}

} // namespace Dsp::RBJ
