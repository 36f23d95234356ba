#include "dsp/equalizer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{

// The audio thread processes and applies settings while the user-interface thread draws
// the curves and, as the editor timer may, applies settings of its own.
TEST(EqBandConcurrency, DrawingAndEditingWhileProcessing)
{
  // Six enabled bands at 192 kHz, each given a different type and frequency, are processed on one
  // thread while the main thread draws every band's magnitude curve and edits type, Q, dynamics
  // and saturation. The audio thread also changes one band per block. Samples and drawn magnitudes
  // must stay finite throughout.
  equalizer eq(6);
  eq.setSampleRate(192000);
  eq.setNumChans(2);
  for (int b = 0; b < 6; ++b)
  {
    eqBand& band = *eq.getBand(b);
    band.Enable(true);
    // b * 3 gives the types 0, 3, 6, 9, 12 and 15, and frequencies run 200 to 1200 Hz.
    band.SetType(static_cast<eqBand::EFilterType>(b * 3));
    band.SetFreq(200 * (b + 1));
    band.SetGainDB(3.0);
  }

  std::atomic<bool> running{true};
  std::atomic<bool> audioFinite{true};
  std::thread audio([&] {
    std::vector<double> left(256), right(256);
    double* channels[] = {left.data(), right.data()};
    for (int block = 0; block < 400; ++block)
    {
      for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = right[i] = std::sin(0.05 * static_cast<double>(block * 256 + static_cast<int>(i)));
      eqBand& band = *eq.getBand(block % 6);
      // Frequency sweeps 100 to 15099 Hz, e.g. block 1 gives 137 Hz; gain steps through -6 to +6
      // dB.
      band.SetFreq(100 + (block * 37) % 15000);
      band.SetGainDB((block % 13) - 6.0);
      band.EnableAnalogEmulation(block % 5 == 0);
      band.SetHearOnlyFilter(block % 7 == 0);
      // Setting the same channel count every block is also done while the main thread is reading.
      eq.setNumChans(2);
      eq.process(channels, 256);
      if (!std::isfinite(left.back()) || !std::isfinite(right.back()))
        audioFinite = false;
    }
    running = false;
  });

  bool drawnFinite = true;
  int edits = 0;
  while (running)
  {
    for (int b = 0; b < 6; ++b)
    {
      const eqBand& band = *eq.getBand(b);
      // The dynamic flag the editor would use is passed on to the magnitude query.
      const bool dynamic = band.IsDynamicEnabled() && band.GetGainDB() > -999.0;
      // Starting at 20 Hz and multiplying by 1.5 gives 18 points, the last near 19.7 kHz.
      for (double f = 20.0; f < 20000.0; f *= 1.5)
        drawnFinite = drawnFinite && std::isfinite(band.GetMagAtFreq(f, dynamic));
      (void)band.GetQ();
      (void)band.GetType();
      (void)band.GetFreq();
      (void)band.IsMute();
      (void)band.IsHearOnlyFilter();
      (void)band.IsSaturationEnabled();
    }
    eqBand& edited = *eq.getBand(edits % 6);
    // edits % 21 covers type values 0 to 20; Q runs 0.5 to 9.5.
    edited.SetType(static_cast<eqBand::EFilterType>(edits % 21));
    edited.SetQ(0.5 + (edits % 10));
    edited.EnableDynamic(edits % 3 == 0);
    edited.EnableSaturation(edits % 4 == 0);
    ++edits;
  }
  audio.join();
  EXPECT_TRUE(audioFinite);
  EXPECT_TRUE(drawnFinite);
}

} // namespace
