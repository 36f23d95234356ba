#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace kl::host
{

// A one-line bar redrawn in place with the time spent, the speed as a multiple of real time and
// the time left; silent when disabled, e.g. when the stream is not a terminal.
class ProgressBar
{
public:
  static constexpr int kWidth = 30;
  // Seconds since any fixed moment.
  using Clock = std::function<double()>;

  ProgressBar(std::FILE* stream, bool enabled, int64_t totalFrames, int sampleRate = 0, Clock clock = steadySeconds);

  void update(int64_t done);
  // Draws the full bar and ends its line; once only.
  void finish();

  static bool isTerminal(std::FILE* stream);
  static double steadySeconds();
  // The text of the bar after done of total frames at the rate, elapsed seconds into the work.
  static std::string line(int64_t done, int64_t total, int sampleRate, double elapsed);

private:
  void draw(int64_t done, double now);

  std::FILE* mStream;
  bool mEnabled;
  int64_t mTotal;
  int mSampleRate;
  Clock mClock;
  double mStart;
  double mLastDrawn = -1.0;
  int mShownPercent = -1;
  bool mFinished = false;
};

// While an input that cannot seek is copied aside before its render: the bytes taken so far and
// the time spent, on the line that the render's bar then draws over.
class CopyProgressLine
{
public:
  CopyProgressLine(std::FILE* stream, bool enabled, ProgressBar::Clock clock = ProgressBar::steadySeconds);

  void update(int64_t bytes);

  static std::string line(int64_t bytes, double elapsed);

private:
  std::FILE* mStream;
  bool mEnabled;
  ProgressBar::Clock mClock;
  double mStart;
  double mLastDrawn = -1.0;
};

} // namespace kl::host
