/*
 * Draws a text bar on a stream and redraws it only when the whole percentage changes; finish ends
 * the line once. When disabled or already finished, every call returns at once.
 */
#include "host/ProgressBar.h"

#include <algorithm>
#include <string>
#include <unistd.h>

namespace kl::host
{

ProgressBar::ProgressBar(std::FILE* stream, bool enabled, int64_t total)
  : mStream(stream)
  , mEnabled(enabled)
  , mTotal(total)
{
}

bool ProgressBar::isTerminal(std::FILE* stream)
{
  return isatty(fileno(stream)) == 1;
}

void ProgressBar::update(int64_t done)
{
  if (!mEnabled || mFinished)
    return;
  // A total of zero or less shows as 100%. For example, 30 of 120 frames gives 25, and a count
  // past the total is clamped to 100.
  const int percent = mTotal > 0 ? static_cast<int>(std::clamp<int64_t>(done * 100 / mTotal, 0, 100)) : 100;
  if (percent != mShownPercent)
    draw(percent);
}

void ProgressBar::finish()
{
  if (!mEnabled || mFinished)
    return;
  if (mShownPercent != 100)
    draw(100);
  std::fputc('\n', mStream);
  std::fflush(mStream);
  mFinished = true;
}

void ProgressBar::draw(int percent)
{
  // With kWidth 40, 25% fills 10 cells with '#' and 30 with '-'; the leading \r makes each draw
  // overwrite the last.
  const int filled = percent * kWidth / 100;
  const std::string bar = std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(kWidth - filled), '-');
  std::fprintf(mStream, "\r[%s] %3d%%", bar.c_str(), percent);
  std::fflush(mStream);
  mShownPercent = percent;
}

} // namespace kl::host
