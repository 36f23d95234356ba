/*
 * Reads and writes audio through libsndfile. The reader keeps the input's rate, channel count and
 * encoding, so a writer can reproduce them. The writer writes into a temporary file beside its
 * destination. commit() renames that file into place, and any path that ends without a successful
 * commit removes it.
 */
#include "host/AudioFile.h"

#include "host/HostError.h"
#include "host/TemporaryFile.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace kl::host
{

AudioFileReader::AudioFileReader(const std::filesystem::path& path)
  : mPath(path)
{
  if (std::filesystem::is_directory(path))
    throw UsageError("cannot read " + path.string() + ": it is a folder");
  SF_INFO info{};
  mFile = sf_open(path.c_str(), SFM_READ, &info);
  if (!mFile)
    throw UsageError("cannot read " + path.string() + ": " + sf_strerror(nullptr));
  mFormat = {info.samplerate, info.channels, info.format};
  mFrames = info.frames;
  if (info.channels < 1 || info.channels > 2)
  {
    // A throwing constructor runs no destructor, so the file is closed here.
    sf_close(mFile);
    throw UsageError(path.string() + " has " + std::to_string(info.channels) + " channels; only mono and stereo files can be rendered");
  }
}

AudioFileReader::~AudioFileReader()
{
  sf_close(mFile);
}

int64_t AudioFileReader::read(double* interleaved, int64_t frames)
{
  const sf_count_t got = sf_readf_double(mFile, interleaved, frames);
  // A short count without an error means the end of the file.
  if (got < frames && sf_error(mFile) != SF_ERR_NO_ERROR)
    throw UsageError("cannot read " + mPath.string() + ": " + sf_strerror(mFile));
  return got;
}

AudioFileWriter::AudioFileWriter(const std::filesystem::path& destination, const AudioFormat& format)
  : mDestination(destination)
{
  const TemporaryFile temporary = createTemporaryBeside(destination);
  mTemporary = temporary.path;
  // Stored before sf_open_fd so that discard() can close it if opening fails. SF_FALSE leaves
  // closing the descriptor to this class.
  mDescriptor = temporary.descriptor;
  const int fd = temporary.descriptor;

  SF_INFO info{};
  info.samplerate = format.sampleRate;
  info.channels = format.channels;
  info.format = format.sndfileFormat;
  mFile = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
  if (!mFile)
  {
    // Taken before discard() runs its cleanup.
    const std::string reason = sf_strerror(nullptr);
    discard();
    throw UsageError("cannot write " + destination.string() + " in the input's format: " + reason);
  }
  // Integer formats keep an overload as a clipped full-scale sample rather than a wrapped one.
  sf_command(mFile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioFileWriter::~AudioFileWriter()
{
  // A descriptor of -1 means commit() or discard() has already dealt with the temporary file.
  if (mDescriptor >= 0)
    discard();
}

void AudioFileWriter::discard()
{
  if (mFile)
    sf_close(mFile);
  mFile = nullptr;
  close(mDescriptor);
  mDescriptor = -1;
  std::error_code ignored;
  std::filesystem::remove(mTemporary, ignored);
}

void AudioFileWriter::write(const double* interleaved, int64_t frames)
{
  if (sf_writef_double(mFile, interleaved, frames) != frames)
    throw HostError("cannot write " + mDestination.string() + ": " + sf_strerror(mFile));
}

void AudioFileWriter::commit()
{
  const int sndfileError = sf_close(mFile);
  mFile = nullptr;
  const int closeError = close(mDescriptor);
  mDescriptor = -1;
  std::error_code error;
  // Renames only when both closes succeeded. On any failure the temporary file is removed, and the
  // first failure is reported, checked in the order libsndfile, close, rename.
  if (sndfileError == 0 && closeError == 0)
    std::filesystem::rename(mTemporary, mDestination, error);
  if (sndfileError != 0 || closeError != 0 || error)
  {
    std::error_code ignored;
    std::filesystem::remove(mTemporary, ignored);
    const std::string reason = sndfileError ? sf_error_number(sndfileError) : closeError ? std::strerror(errno) : error.message();
    throw HostError("cannot write " + mDestination.string() + ": " + reason);
  }
}

} // namespace kl::host
