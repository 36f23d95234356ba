#pragma once

#include <sndfile.h>

#include <cstdint>
#include <filesystem>

namespace kl::host
{

struct AudioFormat
{
  int sampleRate = 0;
  int channels = 0;
  int sndfileFormat = 0; // the container and sample encoding, as libsndfile names them
};

// Reads an audio file as interleaved doubles in -1..1. Throws UsageError when it cannot be read.
class AudioFileReader
{
public:
  explicit AudioFileReader(const std::filesystem::path& path);
  ~AudioFileReader();
  AudioFileReader(const AudioFileReader&) = delete;
  AudioFileReader& operator=(const AudioFileReader&) = delete;

  const AudioFormat& format() const { return mFormat; }
  int64_t frames() const { return mFrames; }
  // Returns the frames read; fewer than asked only at the end of the file.
  int64_t read(double* interleaved, int64_t frames);

private:
  std::filesystem::path mPath;
  SNDFILE* mFile = nullptr;
  AudioFormat mFormat;
  int64_t mFrames = 0;
};

// Writes an audio file under a temporary name beside the destination; commit() renames it into place.
// A writer destroyed without commit() removes what it wrote, so a failed render leaves no file.
class AudioFileWriter
{
public:
  AudioFileWriter(const std::filesystem::path& destination, const AudioFormat& format);
  ~AudioFileWriter();
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;

  void write(const double* interleaved, int64_t frames);
  void commit();

private:
  void discard();

  std::filesystem::path mDestination;
  std::filesystem::path mTemporary;
  int mDescriptor = -1;
  SNDFILE* mFile = nullptr;
};

} // namespace kl::host
