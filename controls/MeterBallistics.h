#pragma once

#include <cmath>

// One drawn frame of the meters' ballistics: the shown level moves towards the target with an
// attack of 1.5 ms (at once at editor frame rates) and a release of 300 ms.
inline double StepMeterBallistics(double shown, double target, bool falling, double frameRate)
{
  constexpr double kAttackSeconds = 0.0015;
  constexpr double kReleaseSeconds = 0.3;
  const double c = std::exp(-1.0 / ((falling ? kReleaseSeconds : kAttackSeconds) * frameRate));
  return (1.0 - c) * target + c * shown;
}
