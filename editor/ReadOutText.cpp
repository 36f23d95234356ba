#include "editor/ReadOutText.h"

#include <cmath>
#include <cstdio>

#include "dsp/Decibels.h"

std::string LoudnessReadOut(double lufs)
{
  if (!std::isfinite(lufs))
    return "-inf";
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f", lufs);
  return text;
}

std::string TruePeakReadOut(double amplitude)
{
  // A meter without a measurement reads 0 or a negative sentinel: no peak, not a loud one.
  if (!(amplitude > 0.0))
    return "-inf";
  return LoudnessReadOut(linearToDb(amplitude));
}
