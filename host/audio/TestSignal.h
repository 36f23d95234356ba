#pragma once

#include <filesystem>
#include <vector>

namespace kl::host
{

// A built-in stereo excerpt that exercises the plug-in like music does: a kick on every beat, a
// bass line, a chord pad, off-beat hats and a lead with vibrato, at 120 beats per minute, peaking
// at -6 dBFS. The same arguments always give the same samples. Throws UsageError when seconds is
// shorter than one frame.
std::vector<double> makeTestSignal(int sampleRate, double seconds);

// Writes the excerpt as a 24-bit stereo WAV file. Throws UsageError when it cannot be written.
void writeTestSignal(const std::filesystem::path& output, int sampleRate, double seconds);

} // namespace kl::host
