#include "host/audio/AudioFile.h"

#include "host/common/HostError.h"
#include "platform/iplug/MessageText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>

namespace kl::host
{

namespace
{

// Bytes one sample takes in the encodings whose size is fixed; 0 for the others.
int bytesPerSample(int sndfileFormat)
{
  switch (sndfileFormat & SF_FORMAT_SUBMASK)
  {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
      return 1;
    case SF_FORMAT_PCM_16:
      return 2;
    case SF_FORMAT_PCM_24:
      return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
      return 4;
    case SF_FORMAT_DOUBLE:
      return 8;
    default:
      return 0;
  }
}

// libsndfile shortens a sound chunk that runs past the end of the file to what is there, and its
// log tells: a size the header declares above the one the file holds reads
// "data : 576000 (should be 149956)" (the chunk's name and layout vary with the container), and
// some containers log the frame count their header gives as "Frames : 96000".
std::optional<int64_t> promisedByHeader(SNDFILE* file, const AudioFormat& format)
{
  char log[4096] = {};
  sf_command(file, SFC_GET_LOG_INFO, log, sizeof(log) - 1);
  bool truncated = false;
  int64_t framesLine = 0;
  int64_t framesInData = 0;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
  {
    line.erase(0, line.find_first_not_of(" \t"));
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
      continue;
    std::string name = line.substr(0, colon);
    name.erase(name.find_last_not_of(' ') + 1);
    const long long declared = std::atoll(line.c_str() + colon + 1);
    if (name == "Frames")
      framesLine = declared;
    const size_t should = line.find("(should be ");
    if (should == std::string::npos)
      continue;
    const long long actual = std::atoll(line.c_str() + should + std::strlen("(should be "));
    truncated = truncated || declared > actual;
    const int frameBytes = bytesPerSample(format.sndfileFormat) * format.channels;
    if (name == "data" && frameBytes > 0)
      framesInData = declared / frameBytes;
  }
  if (!truncated)
    return std::nullopt;
  return framesLine > 0 ? framesLine : framesInData;
}

bool keepsOverloads(int sndfileFormat)
{
  switch (sndfileFormat & SF_FORMAT_SUBMASK)
  {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
      return true;
    default:
      return false;
  }
}

// The frames libsndfile reads back from a file just written, or nothing when it cannot read it.
std::optional<int64_t> framesReadBack(int descriptor)
{
  const int reading = dup(descriptor);
  if (reading < 0 || lseek(reading, 0, SEEK_SET) != 0)
  {
    if (reading >= 0)
      close(reading);
    return std::nullopt;
  }
  SF_INFO info{};
  SNDFILE* file = sf_open_fd(reading, SFM_READ, &info, SF_TRUE);
  if (!file)
    return std::nullopt;
  sf_close(file);
  return info.frames;
}

} // namespace

AudioFileReader::AudioFileReader(const std::filesystem::path& path, const CopyProgress& copyProgress)
  : mPath(path)
  , mReads(path, copyProgress)
{
  SF_INFO info{};
  mFile.reset(sf_open_virtual(&GatheredReads::io(), SFM_READ, &info, &mReads));
  if (!mFile)
    throw UsageError("cannot read " + iplug::PathForMessage(path) + ": " + sf_strerror(nullptr));
  mFormat = {info.samplerate, info.channels, info.format};
  mFrames = info.frames;
  if (info.channels < 1 || info.channels > 2)
    throw UsageError(iplug::PathForMessage(path) + " has " + std::to_string(info.channels) + " channels; only mono and stereo files can be rendered");
  if (info.samplerate < kLowestSampleRate || info.samplerate > kHighestSampleRate)
    throw UsageError(iplug::PathForMessage(path) + " is at " + std::to_string(info.samplerate) + " Hz; only rates from " +
                     std::to_string(kLowestSampleRate) + " to " + std::to_string(kHighestSampleRate) +
                     " Hz can be played through the plug-in");
  mPromisedFrames = promisedByHeader(mFile.get(), mFormat);
  // Whether there is any audio at all is known before the work: the first frame is read now.
  if (mFrames == kLengthNotTold)
  {
    mFirstFrame.resize(static_cast<std::size_t>(info.channels));
    if (readFromFile(mFirstFrame.data(), 1) == 0)
    {
      mFirstFrame.clear();
      mFrames = 0;
    }
  }
}

int64_t AudioFileReader::read(double* interleaved, int64_t frames)
{
  if (mFirstFrame.empty() || frames <= 0)
    return readFromFile(interleaved, frames);
  std::copy(mFirstFrame.begin(), mFirstFrame.end(), interleaved);
  mFirstFrame.clear();
  return 1 + readFromFile(interleaved + mFormat.channels, frames - 1);
}

int64_t AudioFileReader::readFromFile(double* interleaved, int64_t frames)
{
  const sf_count_t got = sf_readf_double(mFile.get(), interleaved, frames);
  if (got < frames && sf_error(mFile.get()) != SF_ERR_NO_ERROR)
    throw UsageError("cannot read " + iplug::PathForMessage(mPath) + ": " + sf_strerror(mFile.get()));
  return got;
}

AudioFileWriter::AudioFileWriter(OutputFile& output, const AudioFormat& format)
  : mOutput(output)
  , mChannels(format.channels)
  , mClips(!keepsOverloads(format.sndfileFormat))
{
  SF_INFO info{};
  info.samplerate = format.sampleRate;
  info.channels = format.channels;
  info.format = format.sndfileFormat;
  mFile = sf_open_virtual(&GatheredWrites::io(), SFM_WRITE, &info, &mWrites);
  if (!mFile)
    throw UsageError(iplug::CannotWrite(output.named(), std::string("its format cannot hold this audio: ") + sf_strerror(nullptr)));
  // Integer formats keep an overload as a clipped full-scale sample rather than a wrapped one.
  sf_command(mFile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioFileWriter::~AudioFileWriter()
{
  if (mFile)
    sf_close(mFile);
}

void AudioFileWriter::write(const double* interleaved, int64_t frames)
{
  if (sf_writef_double(mFile, interleaved, frames) != frames)
    throw HostError(failure(sf_strerror(mFile)));
  mFramesWritten += frames;
  // In locals, so that the loop runs in vector lanes.
  const int64_t samples = frames * mChannels;
  double peak = mSamplePeak;
  int64_t clipped = 0;
  for (int64_t i = 0; i < samples; ++i)
  {
    const double magnitude = std::abs(interleaved[i]);
    peak = peak < magnitude ? magnitude : peak;
    clipped += magnitude > 1.0 ? 1 : 0;
  }
  mSamplePeak = peak;
  mClippedSamples += clipped;
}

OutputFile& AudioFileWriter::finish()
{
  const int sndfileError = sf_close(mFile);
  mFile = nullptr;
  if (sndfileError != 0)
    throw HostError(failure(sf_error_number(sndfileError)));
  if (!mWrites.flush())
    throw HostError(failure(""));
  if (framesReadBack(mOutput.descriptor()) != mFramesWritten)
    throw HostError(iplug::CannotWrite(mOutput.named(), "the file written does not read back as the " + std::to_string(mFramesWritten) +
                                                   " frames written; nothing was changed"));
  return mOutput;
}

std::string AudioFileWriter::failure(const char* sndfileReason) const
{
  const std::string reason = mWrites.failure() == 0 ? sndfileReason : mOutput.writeFailure(mWrites.failure());
  return iplug::CannotWrite(mOutput.named(), reason);
}

} // namespace kl::host
