#pragma once

#include "dsp/eqBand.h"

#include <vector>

// A band's drawn response in dB at the plot's columns, kept while the band's settings and the
// columns stay: most bands hold still while the spectrum under them moves.
class BandResponse
{
public:
  const std::vector<double>& Levels(const eqBand& band, bool dynamic, const std::vector<double>& columnFreqs);

private:
  eqBand::ResponseSettings mSettings;
  std::vector<double> mColumnFreqs;
  std::vector<double> mLevels;
};
