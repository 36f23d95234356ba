#pragma once

#include "host/audio/AudioFile.h"
#include "host/audio/LoudnessMeter.h"
#include "host/output/ProgressBar.h"
#include "host/session/HostSession.h"

#include <cstdint>

namespace kl::host
{

// Plays a whole file through the session in blocks and writes what comes out, compensated for the
// plug-in's latency the way a DAW does: latency frames of silence follow the input so the tail is
// flushed, the first latency frames of output are dropped, and the result lines up with the input
// frame for frame. A sample that is not a finite number is played and measured as silence.
// Throws Interrupted when a signal stops the command.
//
// Meters, when given, measure the file's frames going in and the frames written coming out.
struct StreamMeters
{
  LoudnessMeter& input;
  LoudnessMeter& output;
};

struct StreamResult
{
  int64_t framesRead = 0;
  int64_t framesWritten = 0;
  int64_t nonFiniteSamples = 0; // input samples replaced by silence
};

StreamResult renderStream(HostSession& session, AudioFileReader& reader, AudioFileWriter& writer, int blockSize, ProgressBar& progress,
                          const StreamMeters* meters = nullptr);

} // namespace kl::host
