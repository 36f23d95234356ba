#pragma once

#include <cmath>

// One-pole attack/release follower shared by the dynamics and the equalizer.
// Owners set the rate and the coefficients; the step itself is rate-agnostic.
struct EnvelopeFollower
{
  double mEnv = 0.0;
  int mSampleRate = 44100;
  double mAttackCoef = 0.0;
  double mReleaseCoef = 0.0;

  // x must be non-negative (a magnitude or a square).
  double process(double x)
  {
    const double c = x > mEnv ? mAttackCoef : mReleaseCoef;
    mEnv = x * (1.0 - c) + mEnv * c;
    // A non-finite input would otherwise stick in the envelope forever.
    if (!std::isfinite(mEnv))
      mEnv = 0.0;
    return mEnv;
  }
};
