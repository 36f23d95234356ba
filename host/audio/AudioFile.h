#pragma once

#include "host/audio/GatheredReads.h"
#include "host/audio/GatheredWrites.h"
#include "host/audio/SampleRateRange.h"
#include "host/output/OutputFile.h"

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace kl::host
{

struct AudioFormat
{
  int sampleRate = 0;
  int channels = 0;
  int sndfileFormat = 0; // the container and sample encoding, as libsndfile names them
};

// Reads an audio file ("-": standard input) as interleaved doubles in -1..1. An input that cannot
// seek is first copied aside, copyProgress following the copy (see GatheredReads). Throws
// UsageError when it cannot be read, or is at a rate outside kLowestSampleRate..kHighestSampleRate.
class AudioFileReader
{
public:
  explicit AudioFileReader(const std::filesystem::path& path, const CopyProgress& copyProgress = {});
  AudioFileReader(const AudioFileReader&) = delete;
  AudioFileReader& operator=(const AudioFileReader&) = delete;

  const AudioFormat& format() const { return mFormat; }
  // What frames() gives when the header does not tell, as in a FLAC stream written without seeking back.
  static constexpr int64_t kLengthNotTold = SF_COUNT_MAX;

  // The frames that are there to be read, or kLengthNotTold; 0 also where the header does not
  // tell and not one frame is there.
  int64_t frames() const { return mFrames; }
  // Set when the header promised more audio than the file holds: the frames promised, or 0 when
  // the encoding does not tell.
  std::optional<int64_t> promisedFrames() const { return mPromisedFrames; }
  // Returns the frames read; fewer than asked only at the end of the file.
  int64_t read(double* interleaved, int64_t frames);

private:
  int64_t readFromFile(double* interleaved, int64_t frames);

  struct Closer
  {
    void operator()(SNDFILE* file) const { sf_close(file); }
  };

  std::filesystem::path mPath;
  GatheredReads mReads;
  // Owned, so that a constructor that refuses the file after opening it closes it too.
  std::unique_ptr<SNDFILE, Closer> mFile;
  AudioFormat mFormat;
  int64_t mFrames = 0;
  std::optional<int64_t> mPromisedFrames;
  // Read ahead where the length is not told, handed out first.
  std::vector<double> mFirstFrame;
};

// Writes an audio file into an OutputFile made before, which finish() hands back once libsndfile
// reads it back whole, to be committed. An output not committed leaves the destination as it was.
class AudioFileWriter
{
public:
  AudioFileWriter(OutputFile& output, const AudioFormat& format);
  ~AudioFileWriter();
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;

  void write(const double* interleaved, int64_t frames);
  // Ends the file and checks it; the output is then whole, ready to be committed.
  OutputFile& finish();

  // The largest sample magnitude written.
  double samplePeak() const { return mSamplePeak; }
  // Samples beyond full scale that the encoding clipped; nothing for encodings that keep them.
  std::optional<int64_t> clippedSamples() const { return mClips ? std::optional<int64_t>(mClippedSamples) : std::nullopt; }

private:
  // The reason a write failed: what the file reported, else what libsndfile did.
  std::string failure(const char* sndfileReason) const;

  OutputFile& mOutput;
  GatheredWrites mWrites{mOutput.descriptor()};
  SNDFILE* mFile = nullptr;
  int64_t mChannels = 0;
  int64_t mFramesWritten = 0;
  bool mClips = false;
  double mSamplePeak = 0.0;
  int64_t mClippedSamples = 0;
};

} // namespace kl::host
