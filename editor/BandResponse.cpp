/*
 * Recomputes a band's dB response only when its response settings or the column frequencies differ
 * from the last call's; otherwise it returns the stored levels.
 */
#include "editor/BandResponse.h"

#include "dsp/Decibels.h"

const std::vector<double>& BandResponse::Levels(const eqBand& band, bool dynamic, const std::vector<double>& columnFreqs)
{
  const eqBand::ResponseSettings settings = band.GetResponseSettings(dynamic);
  if (settings == mSettings && columnFreqs == mColumnFreqs)
    return mLevels;
  mSettings = settings;
  mColumnFreqs = columnFreqs;
  mLevels.resize(columnFreqs.size());
  band.GetMagsAtFreqs(settings, columnFreqs.data(), mLevels.data(), static_cast<int>(columnFreqs.size()));
  for (double& level : mLevels)
    level = linearToDb(level);
  return mLevels;
}
