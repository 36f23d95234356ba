#pragma once

namespace kl::host
{

// The rates the plug-in is played at. Below 8000 Hz the loudness meters' K-weighting filters lose
// their meaning; above 384000 Hz the meters' one-second buffers and measurements grow past what a
// render should ask of memory.
constexpr int kLowestSampleRate = 8000;
constexpr int kHighestSampleRate = 384000;

} // namespace kl::host
