/*
 * Pulls blocks of interleaved frames from the reader, zeroes non-finite samples, splits them into
 * per-channel buffers, processes them through the session and writes the interleaved output. The
 * plug-in's latency is handled at both ends. That many leading output frames are dropped, and once
 * input ends the same number of silent frames is fed in to flush the tail, so the written length
 * matches the input.
 */
#include "host/StreamRenderer.h"

#include "host/ChannelBuffers.h"
#include "host/Interruption.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kl::host
{

StreamResult renderStream(HostSession& session, AudioFileReader& reader, AudioFileWriter& writer, int blockSize, ProgressBar& progress,
                          const StreamMeters* meters)
{
  const int channels = reader.format().channels;
  ChannelBuffers inputs(channels, blockSize);
  ChannelBuffers outputs(channels, blockSize);
  std::vector<double> interleaved(static_cast<size_t>(blockSize) * static_cast<size_t>(channels));

  // A negative latency is treated as none.
  int64_t framesToDrop = std::max(0, session.latency());
  int64_t tailToFlush = framesToDrop;
  StreamResult result;
  bool endOfInput = false;

  for (;;)
  {
    throwIfInterrupted();
    const int64_t got = endOfInput ? 0 : reader.read(interleaved.data(), blockSize);
    // A short read marks the end; later passes read nothing and only feed silence.
    endOfInput = endOfInput || got < blockSize;
    result.framesRead += got;
    for (auto sample = interleaved.begin(); sample != interleaved.begin() + got * channels; ++sample)
      if (!std::isfinite(*sample))
      {
        *sample = 0.0;
        ++result.nonFiniteSamples;
      }
    if (meters)
      meters->input.add(interleaved.data(), got);
    // For example, with block 512, latency 700 and a last read of 100 frames, 412 silent frames go
    // in this pass and 288 in the next. After that frames is 0 and the loop ends.
    const int64_t silence = endOfInput ? std::min<int64_t>(blockSize - got, tailToFlush) : 0;
    tailToFlush -= silence;
    const int frames = static_cast<int>(got + silence);
    if (frames == 0)
      break;

    for (int c = 0; c < channels; ++c)
    {
      auto& channel = inputs.channel(c);
      for (int64_t i = 0; i < got; ++i)
        channel[static_cast<size_t>(i)] = interleaved[static_cast<size_t>(i * channels + c)];
      // Zeroes the padded silence after the real frames in each channel.
      std::fill(channel.begin() + got, channel.begin() + frames, 0.0);
    }

    session.process(inputs.pointers(), outputs.pointers(), frames);

    // Whole blocks may be dropped until the latency is used up; the kept frames are then taken
    // from just after the dropped ones.
    const int64_t dropped = std::min<int64_t>(framesToDrop, frames);
    framesToDrop -= dropped;
    const int64_t kept = frames - dropped;
    for (int c = 0; c < channels; ++c)
    {
      const auto& channel = outputs.channel(c);
      for (int64_t i = 0; i < kept; ++i)
        interleaved[static_cast<size_t>(i * channels + c)] = channel[static_cast<size_t>(dropped + i)];
    }
    if (meters)
      meters->output.add(interleaved.data(), kept);
    writer.write(interleaved.data(), kept);
    result.framesWritten += kept;
    // Progress counts input frames read, which matches the reader's total.
    progress.update(result.framesRead);
  }

  progress.finish();
  return result;
}

} // namespace kl::host
