/*
 * Checks that a six-band equalizer, once built, allocates nothing while it changes sample rate,
 * channel count and every band setting and processes blocks. The AllocationCounter is in scope for
 * all of those calls.
 */
#include "support/AllocationCounter.h"
#include "EqBandTestSupport.h"

#include "dsp/equalizer.h"

#include <gtest/gtest.h>

namespace
{
using namespace kl::test;

// Everything the audio thread does to the equalizer, in every mode and over long blocks,
// allocates nothing once the equalizer exists.
TEST(EqualizerAllocation, ProcessingAndSettingAllocateNothing)
{
  equalizer eq(6);
  kl::test::StereoBuffer buffer(10000);
  buffer.fillSine(440.0, 192000.0, 0.7);

  // Created after the equalizer and the buffer, so their own allocations are not counted.
  AllocationCounter allocations;
  eq.setSampleRate(192000);
  // Over 21 rounds, (round + b) % 21 takes each band through all 21 shapes. Every fourth round is
  // mono, and odd rounds process 10000 frames instead of 512.
  for (int round = 0; round < 21; ++round)
  {
    eq.setNumChans(round % 4 == 3 ? 1 : 2);
    for (int b = 0; b < 6; ++b)
    {
      eqBand& band = *eq.getBand(b);
      band.Enable(true);
      band.SetType(static_cast<eqBand::EFilterType>((round + b) % 21));
      band.SetFreq(100 + 900 * b + 37 * round);
      band.SetGainDB(b - 3.0);
      band.SetQ(0.5 + b);
      band.EnableAnalogEmulation(round % 2 == 1);
      band.EnableDynamic(round % 3 == 1);
      band.SetHearOnlyFilter(round % 5 == 2 && b == 0);
      band.EnableSaturation(round % 2 == 0);
      band.SetSaturationAmount(2.0);
      band.SetMute(round % 7 == 6 && b == 1);
      band.SetSource(static_cast<eqBand::ESource>(round % 3));
    }
    eq.process(buffer.channels(), round % 2 ? 10000 : 512);
    (void)eq.getBand(0)->GetMagAtFreq(1000.0, round % 2 == 0);
  }
  // Steady bands, once their glides are over, run side by side.
  eq.setNumChans(2);
  for (int b = 0; b < 6; ++b)
  {
    eqBand& band = *eq.getBand(b);
    band.EnableAnalogEmulation(false);
    band.EnableDynamic(false);
    band.EnableSaturation(false);
    band.SetSource(eqBand::kSourceStereo);
    // Five Tilt bands and one LP48, with the extra modes off, processed over four 1000-frame
    // blocks.
    band.SetType(b == 5 ? eqBand::kFilterLP48 : eqBand::kFilterTilt);
  }
  for (int block = 0; block < 4; ++block)
    eq.process(buffer.channels(), 1000);
  EXPECT_EQ(allocations.count(), 0);
}

} // namespace
