#pragma once

#include "dsp/EnvelopeFollower.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <array>
#include <limits>

// EnvelopeFollower::process for two followers at once, the first in the low lane: the same
// operations in the same order, so each lane matches its scalar follower to the bit. Takes the
// state over on construction and hands it back through storeTo.
struct EnvelopeFollowerPair
{
  __m128d env;
  __m128d attack;
  __m128d oneMinusAttack;
  __m128d release;
  __m128d oneMinusRelease;

  EnvelopeFollowerPair(const EnvelopeFollower& low, const EnvelopeFollower& high)
    : env(_mm_set_pd(high.mEnv, low.mEnv)), attack(_mm_set_pd(high.mAttackCoef, low.mAttackCoef)),
      oneMinusAttack(_mm_sub_pd(_mm_set1_pd(1.0), attack)),
      release(_mm_set_pd(high.mReleaseCoef, low.mReleaseCoef)),
      oneMinusRelease(_mm_sub_pd(_mm_set1_pd(1.0), release))
  {
  }

  // x must be non-negative in both lanes, as for the scalar follower.
  __m128d process(__m128d x)
  {
    // Both steps are taken and one kept: the comparison then runs beside the arithmetic
    // instead of ahead of it, and no branch guesses the direction.
    const __m128d attacked = _mm_add_pd(_mm_mul_pd(x, oneMinusAttack), _mm_mul_pd(env, attack));
    const __m128d released = _mm_add_pd(_mm_mul_pd(x, oneMinusRelease), _mm_mul_pd(env, release));
    const __m128d rising = _mm_cmpgt_pd(x, env);
    env = _mm_or_pd(_mm_and_pd(rising, attacked), _mm_andnot_pd(rising, released));
    // Zero where not finite. Fed no negative value the envelope is never negative, so
    // env <= DBL_MAX fails for +inf and NaN, the only non-finite values it can take. The rare
    // case is a branch, which keeps the check off the chain from one step to the next.
    const __m128d finite = _mm_cmple_pd(env, _mm_set1_pd(std::numeric_limits<double>::max()));
    if (_mm_movemask_pd(finite) != 3) [[unlikely]]
      env = _mm_and_pd(env, finite);
    return env;
  }

  // Follows |low[i]| and |high[i]| for i < n; returns each lane's largest envelope, counting
  // from the given peaks.
  std::array<double, 2> followPeaks(const double* low, const double* high, int n, std::array<double, 2> peaks)
  {
    const __m128d signBit = _mm_set1_pd(-0.0);
    __m128d lanes = _mm_loadu_pd(peaks.data());
    for (int i = 0; i < n; ++i)
      lanes = _mm_max_pd(process(_mm_andnot_pd(signBit, _mm_set_pd(high[i], low[i]))), lanes);
    _mm_storeu_pd(peaks.data(), lanes);
    return peaks;
  }

  void storeTo(EnvelopeFollower& low, EnvelopeFollower& high) const
  {
    _mm_storel_pd(&low.mEnv, env);
    _mm_storeh_pd(&high.mEnv, env);
  }
};
#endif
