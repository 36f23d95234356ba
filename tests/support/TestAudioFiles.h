#pragma once

// Audio files made on the spot for tests: generated signals written and read with libsndfile.

#include <sndfile.h>

#include "support/ScratchFolder.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace kl::test
{

struct AudioData
{
  int sampleRate = 0;
  int channels = 0;
  int format = 0;
  std::vector<double> interleaved;

  long frames() const { return channels ? static_cast<long>(interleaved.size()) / channels : 0; }
};

// A different sine in each channel, so that swapped or mixed channels show.
inline AudioData makeSines(int sampleRate, int channels, long frames, int format)
{
  AudioData audio{sampleRate, channels, format, {}};
  audio.interleaved.resize(static_cast<size_t>(frames * channels));
  for (long i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      audio.interleaved[static_cast<size_t>(i * channels + c)] =
        0.25 * std::sin(2.0 * std::numbers::pi * (220.0 * (c + 1)) * static_cast<double>(i) / sampleRate);
  return audio;
}

inline void writeAudio(const std::filesystem::path& path, const AudioData& audio)
{
  SF_INFO info{};
  info.samplerate = audio.sampleRate;
  info.channels = audio.channels;
  info.format = audio.format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file)
    throw std::runtime_error("cannot write test audio " + path.string() + ": " + sf_strerror(nullptr));
  sf_writef_double(file, audio.interleaved.data(), audio.frames());
  sf_close(file);
}

// libsndfile's FLAC writer leaves an empty file when no audio came. A FLAC stream without audio
// is its STREAMINFO block alone; its length 0 means "not told", as an encoder that cannot seek
// back leaves it.
inline void writeEmptyFlac(const std::filesystem::path& path, int sampleRate, int channels)
{
  const uint64_t packed = (uint64_t(sampleRate) << 44) | (uint64_t(channels - 1) << 41) | (uint64_t(16 - 1) << 36);
  std::string bytes = "fLaC";
  bytes += {'\x80', '\0', '\0', '\x22', '\x10', '\0', '\x10', '\0'}; // the last block, 34 bytes; blocks of 4096
  bytes.append(6, '\0');                                             // frame sizes not told
  for (int shift = 56; shift >= 0; shift -= 8)
    bytes.push_back(static_cast<char>(packed >> shift));
  bytes.append(16, '\0'); // no MD5 signature
  std::ofstream(path, std::ios::binary) << bytes;
}

inline AudioData readAudio(const std::filesystem::path& path)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
    throw std::runtime_error("cannot read test audio " + path.string() + ": " + sf_strerror(nullptr));
  AudioData audio{info.samplerate, info.channels, info.format, {}};
  audio.interleaved.resize(static_cast<size_t>(info.frames * info.channels));
  sf_readf_double(file, audio.interleaved.data(), info.frames);
  sf_close(file);
  return audio;
}

} // namespace kl::test
