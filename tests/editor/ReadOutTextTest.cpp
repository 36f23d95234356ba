/*
 * Checks the text of the meter read-outs and the about box. Loudness shows with one decimal and
 * true peak as 20 log10 of the amplitude. Every input that is no measurement reads "-inf". The
 * build date must be month, day and year separated by single blanks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "editor/AboutBox.h"
#include "editor/ReadOutText.h"
#include "vocabulary/PluginVersion.h"

namespace
{
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ReadOutText, LoudnessShowsOneDecimal)
{
  // Rounded to one decimal: -23.04 reads -23.0 and -23.06 reads -23.1.
  EXPECT_EQ(LoudnessReadOut(-23.04), "-23.0");
  EXPECT_EQ(LoudnessReadOut(-23.06), "-23.1");
  EXPECT_EQ(LoudnessReadOut(-100.0), "-100.0");
}

TEST(ReadOutText, TruePeakIsTheAmplitudeInDecibels)
{
  // 20 log10 0.5 is about -6.02, shown as -6.0; 2.0 gives the positive counterpart without a plus
  // sign.
  EXPECT_EQ(TruePeakReadOut(0.5), "-6.0");
  EXPECT_EQ(TruePeakReadOut(1.0), "0.0");
  EXPECT_EQ(TruePeakReadOut(2.0), "6.0");
}

TEST(ReadOutText, NoMeasurementReadsMinusInfinityNeverANumber)
{
  // A meter without a measurement delivers 0 or the -100 sentinel; converted blindly these read
  // as -inf in one C library, "-1.#INF" in another, or +40 dB.
  for (const double amplitude : {0.0, -100.0, -kInf, std::nan("")})
    EXPECT_EQ(TruePeakReadOut(amplitude), "-inf") << amplitude;
  for (const double lufs : {-kInf, std::nan("")})
    EXPECT_EQ(LoudnessReadOut(lufs), "-inf") << lufs;
}

TEST(AboutBox, NameAndVersionAndADateWithSingleBlanks)
{
  EXPECT_EQ(AboutText(), "KestroLumenfold " + std::string(kPluginVersion));
  const std::string date = BuildDate();
  std::istringstream words(date);
  std::string month;
  std::string day;
  std::string year;
  // Extraction with >> skips runs of blanks, so rejoining the words with single blanks gives back
  // the date only if it had one blank between words and none before.
  words >> month >> day >> year;
  EXPECT_EQ(month + " " + day + " " + year, date) << "single blanks";
  EXPECT_NE(std::string("JanFebMarAprMayJunJulAugSepOctNovDec").find(month), std::string::npos) << date;
  EXPECT_EQ(month.size(), 3u);
  // The day has no leading zero or blank: one or two digits, the first from 1 to 9.
  EXPECT_TRUE(day.size() <= 2 && day[0] >= '1' && day[0] <= '9') << date;
  EXPECT_EQ(year.size(), 4u);
}
} // namespace
