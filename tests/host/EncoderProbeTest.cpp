/*
 * Checks encoderAccepts at the sample-rate edges of the Vorbis, FLAC and Opus encoders, plus one
 * WAV case at a high rate, each in mono and in stereo.
 */
#include "host/audio/EncoderProbe.h"

#include <gtest/gtest.h>

namespace
{

using kl::host::AudioFormat;
using kl::host::encoderAccepts;

struct EncoderCase
{
  const char* name;
  int sndfileFormat;
  int sampleRate;
  bool accepted;
};

// At the edges of what the encoders take, where sf_format_check says yes to every rate.
TEST(EncoderProbe, TellsTheRatesTheEncodersTake)
{
  // Accepted FLAC rates do not form one range: 65537 and 262144 are refused while 384000 and
  // 655350 are taken, and Opus takes 48000 but not 44100.
  constexpr int kVorbis = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  constexpr int kFlac = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
  const EncoderCase cases[] = {
    {"vorbis", kVorbis, 1, true},
    {"vorbis", kVorbis, 200000, true},
    {"vorbis", kVorbis, 200001, false},
    {"vorbis", kVorbis, 384000, false},
    {"flac", kFlac, 65535, true},
    {"flac", kFlac, 65537, false},
    {"flac", kFlac, 262144, false},
    {"flac", kFlac, 384000, true},
    {"flac", kFlac, 655350, true},
    {"flac", kFlac, 655360, false},
    {"opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, true},
    {"opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 44100, false},
    {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 768000, true},
  };
  for (const EncoderCase& c : cases)
    for (const int channels : {1, 2})
      EXPECT_EQ(encoderAccepts(AudioFormat{c.sampleRate, channels, c.sndfileFormat}), c.accepted)
        << c.name << " at " << c.sampleRate << " Hz, " << channels << " channels";
}

} // namespace
