/*
 * Checks the envelope follower's one-pole smoothing: the attack coefficient applies while input
 * exceeds the envelope, the release coefficient otherwise, and a non-finite input resets the
 * envelope to zero.
 */
#include "dsp/EnvelopeFollower.h"

#include <gtest/gtest.h>

#include <limits>

TEST(EnvelopeFollower, UsesAttackWhenRisingAndReleaseWhenFalling)
{
  EnvelopeFollower f;
  f.mAttackCoef = 0.5;
  f.mReleaseCoef = 0.9;
  EXPECT_DOUBLE_EQ(f.process(1.0), 0.5);        // 1 * 0.5 + 0 * 0.5
  EXPECT_DOUBLE_EQ(f.process(0.0), 0.45);       // 0 * 0.1 + 0.5 * 0.9
  EXPECT_DOUBLE_EQ(f.process(0.45), 0.45);      // equal input takes the release path and stays
}

TEST(EnvelopeFollower, NonFiniteInputDoesNotStick)
{
  EnvelopeFollower f;
  f.mAttackCoef = 0.5;
  f.mReleaseCoef = 0.5;
  f.process(std::numeric_limits<double>::infinity());
  EXPECT_EQ(f.mEnv, 0.0);
  EXPECT_DOUBLE_EQ(f.process(1.0), 0.5);
}
