/*
 * Tests two console lines: the render progress bar, and the line shown while a piped input is
 * copied. Each takes a stream, a flag that turns drawing on, and a clock callback the test sets,
 * so elapsed times and speeds come out exact. Output goes to a temporary file that is read back.
 */
#include "host/output/ProgressBar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

using kl::host::CopyProgressLine;
using kl::host::ProgressBar;

struct LineCase
{
  int64_t done;
  int64_t total;
  double elapsed;
  const char* expected;
};

// 48 kHz: 480000 frames are 10 s of audio.
TEST(ProgressBar, ShowsElapsedSpeedAndRemaining)
{
  // Speed is audio time done over elapsed time. 240000 frames are 5 s of audio in 80 s, so 0.0625
  // shows as 0.1x; the 5 s left at that speed take 80 s, shown as 1:20. Half of the 30-character
  // bar is 15 #. With no time elapsed, speed and time left are not shown. A zero total draws as
  // full.
  const LineCase cases[] = {
    {0, 480000, 0.0, "[------------------------------]   0%  0:00 elapsed"},
    {120000, 480000, 0.5, "[#######-----------------------]  25%  0:01 elapsed  5.0x real time  0:02 left"},
    {240000, 480000, 80.0, "[###############---------------]  50%  1:20 elapsed  0.1x real time  1:20 left"},
    {480000, 480000, 4000.0, "[##############################] 100%  1:06:40 elapsed  0.0x real time  0:00 left"},
    {480000, 0, 2.0, "[##############################] 100%  0:02 elapsed  5.0x real time  0:00 left"},
  };
  for (const LineCase& c : cases)
    EXPECT_EQ(ProgressBar::line(c.done, c.total, 48000, c.elapsed), c.expected);
}

// Off a terminal nothing is drawn, however the render goes.
TEST(ProgressBar, DisabledBarWritesNothing)
{
  std::FILE* stream = std::tmpfile();
  double now = 0.0;
  // The clock gains a second on each call, yet nothing is written.
  ProgressBar bar(stream, false, 100, 48000, [&] { return now += 1.0; });
  bar.update(50);
  bar.finish();
  EXPECT_EQ(std::ftell(stream), 0);
  std::fclose(stream);
}

TEST(ProgressBar, EnabledBarRedrawsInPlaceAndEndsItsLine)
{
  std::FILE* stream = std::tmpfile();
  double now = 10.0;
  // Half of 96000 frames are done one second after the start: 1 s of audio in 1 s is 1.0x, with 1
  // s left. The line redraws after a carriage return, and finish ends it with a newline.
  ProgressBar bar(stream, true, 96000, 48000, [&] { return now; });
  now = 11.0;
  bar.update(48000);
  bar.finish();
  std::rewind(stream);
  char text[512] = {};
  const size_t length = std::fread(text, 1, sizeof text - 1, stream);
  std::fclose(stream);
  const std::string drawn(text, length);
  EXPECT_NE(drawn.find("\r[###############---------------]  50%  0:01 elapsed  1.0x real time  0:01 left"), std::string::npos);
  EXPECT_EQ(drawn.back(), '\n');
}

// The copy of a piped input redraws its line at most twice a second, with the bytes it has.
TEST(CopyProgressLine, RedrawsInPlaceTwiceASecond)
{
  std::FILE* stream = std::tmpfile();
  double now = 10.0;
  // The update at 10.2 s comes within half a second of the last draw and writes nothing.
  // 25,200,000 bytes show as 25.2 MB and 65536 as 0.1 MB. Each line ends with the escape that
  // erases the rest of the terminal line.
  CopyProgressLine copying(stream, true, [&] { return now; });
  copying.update(65536);
  now = 10.2;
  copying.update(3'000'000);
  now = 12.0;
  copying.update(25'200'000);
  std::rewind(stream);
  char text[512] = {};
  const size_t length = std::fread(text, 1, sizeof text - 1, stream);
  std::fclose(stream);
  EXPECT_EQ(std::string(text, length),
            "\rreading the input: 0.1 MB  0:00 elapsed\x1b[K\rreading the input: 25.2 MB  0:02 elapsed\x1b[K");
}

} // namespace
