/*
 * Streams an audio file through a hosted session one block at a time. Each block is read
 * interleaved, has its non-finite samples zeroed, is split into planar buffers, processed, and
 * written back interleaved through the same buffer. Two counters start from the session's latency:
 * one counts output frames still to drop, the other counts silent frames still to feed after the
 * input ends. The loop stops only when a pass has neither input nor tail, so the frames written
 * equal the frames read.
 */
#include "host/session/StreamRenderer.h"

#include "host/common/Interruption.h"
#include "host/session/ChannelBuffers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kl::host
{

namespace
{

// Makes every sample that is not a finite number silence; returns how many there were.
int64_t silenceNonFinite(double* samples, int64_t count)
{
  int64_t replaced = 0;
  for (int64_t i = 0; i < count; ++i)
  {
    // Infinities and NaN both count, per sample rather than per frame, so a stereo frame holding
    // two NaNs adds 2.
    const bool finite = std::isfinite(samples[i]);
    replaced += finite ? 0 : 1;
    samples[i] = finite ? samples[i] : 0.0;
  }
  return replaced;
}

// Interleaved frames into the planar buffers from frame 0 on, and planar frames from frame first
// on back into interleaved ones. Stereo, the common case, in one loop that the compiler lays out
// in vector lanes.
void deinterleave(const double* interleaved, ChannelBuffers& planar, int channels, int64_t frames)
{
  if (channels == 2)
  {
    double* left = planar.channel(0).data();
    double* right = planar.channel(1).data();
    for (int64_t i = 0; i < frames; ++i)
    {
      left[i] = interleaved[2 * i];
      right[i] = interleaved[2 * i + 1];
    }
    return;
  }
  // Every count other than two, mono included, walks one channel at a time with a stride of
  // channels: with 3 channels, channel 1 of frame 4 is interleaved[13].
  for (int c = 0; c < channels; ++c)
  {
    double* channel = planar.channel(c).data();
    for (int64_t i = 0; i < frames; ++i)
      channel[i] = interleaved[i * channels + c];
  }
}

// first offsets only the planar side, so it can skip dropped latency frames, while the interleaved
// output always starts at index 0.
void interleave(ChannelBuffers& planar, int64_t first, int channels, int64_t frames, double* interleaved)
{
  if (channels == 2)
  {
    const double* left = planar.channel(0).data() + first;
    const double* right = planar.channel(1).data() + first;
    for (int64_t i = 0; i < frames; ++i)
    {
      interleaved[2 * i] = left[i];
      interleaved[2 * i + 1] = right[i];
    }
    return;
  }
  for (int c = 0; c < channels; ++c)
  {
    const double* channel = planar.channel(c).data() + first;
    for (int64_t i = 0; i < frames; ++i)
      interleaved[i * channels + c] = channel[i];
  }
}

} // namespace

StreamResult renderStream(HostSession& session, AudioFileReader& reader, AudioFileWriter& writer, int blockSize, ProgressBar& progress,
                          const StreamMeters* meters)
{
  const int channels = reader.format().channels;
  ChannelBuffers inputs(channels, blockSize);
  ChannelBuffers outputs(channels, blockSize);
  // One block's worth, reused for both input and output, which works because the input is copied
  // into inputs before the output overwrites it.
  std::vector<double> interleaved(static_cast<size_t>(blockSize) * static_cast<size_t>(channels));

  // A negative latency counts as none.
  int64_t framesToDrop = std::max(0, session.latency());
  int64_t tailToFlush = framesToDrop;
  StreamResult result;
  bool endOfInput = false;

  for (;;)
  {
    throwIfInterrupted();
    const int64_t got = endOfInput ? 0 : reader.read(interleaved.data(), blockSize);
    // A short read marks the end; input that is an exact multiple of blockSize ends with one more
    // read that returns 0.
    endOfInput = endOfInput || got < blockSize;
    result.framesRead += got;
    result.nonFiniteSamples += silenceNonFinite(interleaved.data(), got * channels);
    if (meters)
      meters->input.add(interleaved.data(), got);
    // With blockSize 512, latency 700 and a final read of 100, this pass adds 412 silent frames
    // and the next adds 288. The pass after that has 0 frames and breaks.
    const int64_t silence = endOfInput ? std::min<int64_t>(blockSize - got, tailToFlush) : 0;
    tailToFlush -= silence;
    const int frames = static_cast<int>(got + silence);
    if (frames == 0)
      break;

    deinterleave(interleaved.data(), inputs, channels, got);
    // Zeroes the frames past the read so the tail is silence, not leftovers from the previous
    // block.
    for (int c = 0; c < channels; ++c)
      std::fill(inputs.channel(c).begin() + got, inputs.channel(c).begin() + frames, 0.0);

    session.process(inputs.pointers(), outputs.pointers(), frames);

    // When latency exceeds a block, dropping carries on across several passes.
    const int64_t dropped = std::min<int64_t>(framesToDrop, frames);
    framesToDrop -= dropped;
    const int64_t kept = frames - dropped;
    interleave(outputs, dropped, channels, kept, interleaved.data());
    if (meters)
      meters->output.add(interleaved.data(), kept);
    writer.write(interleaved.data(), kept);
    result.framesWritten += kept;
    // Progress follows frames read, so it holds still while only the tail is flushed.
    progress.update(result.framesRead);
  }

  progress.finish();
  return result;
}

} // namespace kl::host
