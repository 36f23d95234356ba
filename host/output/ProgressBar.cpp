/*
 * Draws the render's progress bar and the copy's progress line on a stream, each rewriting its one
 * line after a carriage return. Drawing is throttled: the bar redraws when its whole percent
 * changes or half a second has passed, and the copy line at most once every half second. Time
 * comes from a clock function given at construction, steady time by default.
 */
#include "host/output/ProgressBar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unistd.h>

namespace kl::host
{

namespace
{

// The numbers move every moment; redrawing twice a second keeps them readable.
constexpr double kRedrawSeconds = 0.5;

std::string clockText(double seconds)
{
  // Rounded to whole seconds, with negatives shown as 0. For example, 3725 s gives "1:02:05" and
  // 65 s gives "1:05".
  const auto whole = static_cast<long long>(std::max(0.0, std::round(seconds)));
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  return text;
}

int percentOf(int64_t done, int64_t total)
{
  // Whole percent, rounded down and clamped to 0..100: 1 of 3 frames gives 33. A total of zero or
  // less counts as done, 100.
  return total > 0 ? static_cast<int>(std::clamp<int64_t>(done * 100 / total, 0, 100)) : 100;
}

} // namespace

ProgressBar::ProgressBar(std::FILE* stream, bool enabled, int64_t totalFrames, int sampleRate, Clock clock)
  : mStream(stream)
  , mEnabled(enabled)
  , mTotal(totalFrames)
  , mSampleRate(sampleRate)
  , mClock(std::move(clock))
  , mStart(mEnabled ? mClock() : 0.0)
{
}

bool ProgressBar::isTerminal(std::FILE* stream)
{
  return isatty(fileno(stream)) == 1;
}

double ProgressBar::steadySeconds()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string ProgressBar::line(int64_t done, int64_t total, int sampleRate, double elapsed)
{
  const int percent = percentOf(done, total);
  // The share of the 30 cells to fill: 50 % fills 15.
  const int filled = percent * kWidth / 100;
  std::string text(1, '[');
  text.append(static_cast<size_t>(filled), '#');
  text.append(static_cast<size_t>(kWidth - filled), '-');
  text.push_back(']');
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, " %3d%%  %s elapsed", percent, clockText(elapsed).c_str());
  text += numbers;
  const double audioSeconds = sampleRate > 0 ? static_cast<double>(done) / sampleRate : 0.0;
  // Speed and time left appear only once time has passed, frames are done and a rate is known,
  // which also keeps both divisions off zero.
  if (elapsed > 0.0 && done > 0 && audioSeconds > 0.0)
  {
    // Time left is elapsed time scaled by the frames left over the frames done. At 10 s for 250 of
    // 1000 frames, that is 30 s left.
    const double remaining = total > done ? elapsed * static_cast<double>(total - done) / static_cast<double>(done) : 0.0;
    // Seconds of audio per second of work: 48000 frames at 48000 Hz in 0.5 s gives 2.0x.
    std::snprintf(numbers, sizeof numbers, "  %.1fx real time  %s left", audioSeconds / elapsed, clockText(remaining).c_str());
    text += numbers;
  }
  return text;
}

void ProgressBar::update(int64_t done)
{
  if (!mEnabled || mFinished)
    return;
  const double now = mClock();
  // Redraws on a new percent at once, otherwise only after half a second. The first update always
  // draws, because mShownPercent starts at -1.
  if (percentOf(done, mTotal) != mShownPercent || now - mLastDrawn >= kRedrawSeconds)
    draw(done, now);
}

void ProgressBar::finish()
{
  if (!mEnabled || mFinished)
    return;
  // Draws with done equal to the total so the bar ends full. A negative total becomes 0, which
  // percentOf still shows as 100 %.
  draw(std::max<int64_t>(mTotal, 0), mClock());
  std::fputc('\n', mStream);
  std::fflush(mStream);
  // Set last, so that later update() and finish() calls draw nothing over the ended line.
  mFinished = true;
}

void ProgressBar::draw(int64_t done, double now)
{
  // The escape clears what a longer earlier line left on the right.
  std::fprintf(mStream, "\r%s\x1b[K", line(done, mTotal, mSampleRate, now - mStart).c_str());
  std::fflush(mStream);
  // Recorded for the redraw test in update().
  mShownPercent = percentOf(done, mTotal);
  mLastDrawn = now;
}

CopyProgressLine::CopyProgressLine(std::FILE* stream, bool enabled, ProgressBar::Clock clock)
  : mStream(stream)
  , mEnabled(enabled)
  , mClock(std::move(clock))
  , mStart(mEnabled ? mClock() : 0.0)
{
}

std::string CopyProgressLine::line(int64_t bytes, double elapsed)
{
  char text[96];
  // Counted in decimal megabytes: 2,500,000 bytes shows as 2.5 MB.
  std::snprintf(text, sizeof text, "reading the input: %.1f MB  %s elapsed", static_cast<double>(bytes) / 1e6, clockText(elapsed).c_str());
  return text;
}

void CopyProgressLine::update(int64_t bytes)
{
  if (!mEnabled)
    return;
  const double now = mClock();
  // mLastDrawn starts at -1, so the first update always draws, and later ones wait half a second.
  if (mLastDrawn >= 0.0 && now - mLastDrawn < kRedrawSeconds)
    return;
  std::fprintf(mStream, "\r%s\x1b[K", line(bytes, now - mStart).c_str());
  std::fflush(mStream);
  mLastDrawn = now;
}

} // namespace kl::host
