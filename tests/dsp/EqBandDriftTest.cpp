#include "EqBandTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>


namespace
{
using namespace kl::test;

constexpr int kRate = 48000;
constexpr int kNumShapes = 21;

// Float-level noise with one sample at the given level, like a click in a hot recording.
StereoBuffer noiseWithSpike(int frames, double spike)
{
  std::mt19937 generator(7);
  std::uniform_real_distribution<double> uniform(-0.5, 0.5);
  StereoBuffer buffer(frames);
  for (std::size_t i = 0; i < buffer.left.size(); ++i)
  {
    buffer.left[i] = uniform(generator);
    buffer.right[i] = uniform(generator);
  }
  buffer.left[1000] = spike;
  buffer.right[1500] = -spike;
  return buffer;
}

int countNonFinite(const StereoBuffer& buffer)
{
  int count = 0;
  for (const auto* channel : {&buffer.left, &buffer.right})
    for (double x : *channel)
      count += std::isfinite(x) ? 0 : 1;
  return count;
}

// The analog drift follows the block's level; a single extreme sample must not redesign the
// filters into ones that overflow.
TEST(EqBandDrift, ExtremeFiniteLevelsGiveFiniteOutputForEveryShape)
{
  for (double level : {1e2, 1e4, 5e4, 1e8, 1e15, 1e30, 1e100, 1e200})
    for (int type = 0; type < kNumShapes; ++type)
      for (bool dynamic : {false, true})
        for (double gainDB : {-18.0, 6.0, 18.0})
        {
          eqBand band;
          band.SetSampleRate(kRate);
          band.SetNumChans(2);
          band.Enable(true);
          band.SetType(static_cast<eqBand::EFilterType>(type));
          band.SetFreq(1000);
          band.SetGainDB(gainDB);
          band.SetQ(8.0);
          band.EnableAnalogEmulation(true);
          band.EnableDynamic(dynamic);
          StereoBuffer buffer = noiseWithSpike(8192, level);
          kl::test::processInBlocks(band, buffer, 512);
          ASSERT_EQ(countNonFinite(buffer), 0) << "level " << level << " shape " << type << " dynamic " << dynamic << " gain " << gainDB;
          ASSERT_TRUE(std::isfinite(band.GetMagAtFreq(1000.0, false))) << "level " << level << " shape " << type;
        }
}

} // namespace
