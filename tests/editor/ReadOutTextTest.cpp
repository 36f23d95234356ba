#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

#include "editor/AboutBox.h"
#include "editor/ReadOutText.h"

namespace
{
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ReadOutText, LoudnessShowsOneDecimal)
{
  EXPECT_EQ(LoudnessReadOut(-23.04), "-23.0");
  EXPECT_EQ(LoudnessReadOut(-23.06), "-23.1");
  EXPECT_EQ(LoudnessReadOut(-100.0), "-100.0");
}

TEST(ReadOutText, TruePeakIsTheAmplitudeInDecibels)
{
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
  EXPECT_EQ(AboutText(), "KestroLumenfold 1.0.4");
  const std::string date = BuildDate();
  EXPECT_TRUE(std::regex_match(date, std::regex("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [1-9][0-9]? [0-9]{4}")))
    << date;
}
} // namespace
