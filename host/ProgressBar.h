#pragma once

#include <cstdint>
#include <cstdio>

namespace kl::host
{

// A one-line bar redrawn in place; silent when disabled, e.g. when the stream is not a terminal.
class ProgressBar
{
public:
  static constexpr int kWidth = 40;

  ProgressBar(std::FILE* stream, bool enabled, int64_t total);

  void update(int64_t done);
  // Draws the full bar and ends its line; once only.
  void finish();

  static bool isTerminal(std::FILE* stream);

private:
  void draw(int percent);

  std::FILE* mStream;
  bool mEnabled;
  int64_t mTotal;
  int mShownPercent = -1;
  bool mFinished = false;
};

} // namespace kl::host
