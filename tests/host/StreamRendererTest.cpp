#include "host/FakePlugin.h"
#include "host/audio/AudioFile.h"
#include "host/session/HostSession.h"
#include "host/session/StreamRenderer.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace
{

using namespace kl::host;
using namespace kl::test;

struct CompensationCase
{
  int latency;
  int blockSize;
  long frames;
  int channels;
};

void PrintTo(const CompensationCase& c, std::ostream* os)
{
  *os << "latency " << c.latency << ", block " << c.blockSize << ", " << c.frames << " frames, " << c.channels << " ch";
}

class LatencyCompensation : public testing::TestWithParam<CompensationCase>
{
};

// A plug-in that only delays must come out of the host identical to its input: aligned, the same
// length, with the delayed tail flushed, whether the latency is shorter or longer than a block.
TEST_P(LatencyCompensation, DelayOnlyPlugInReturnsTheInputUnchanged)
{
  const CompensationCase& c = GetParam();
  ScratchFolder folder;
  const AudioData input = makeSines(44100, c.channels, c.frames, SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
  writeAudio(folder / "in.wav", input);

  DelayingPlugin plugin(c.latency);
  HostSession session(plugin);
  AudioFileReader reader(folder / "in.wav");
  session.setupProcessing(44100.0, c.blockSize, c.channels);
  {
    OutputFile file(folder / "out.wav");
    AudioFileWriter writer(file, reader.format());
    ProgressBar silent(stderr, false, reader.frames());
    EXPECT_EQ(renderStream(session, reader, writer, c.blockSize, silent).framesWritten, c.frames);
    writer.finish().commit();
  }

  const AudioData output = readAudio(folder / "out.wav");
  EXPECT_EQ(output.channels, c.channels);
  EXPECT_EQ(output.frames(), c.frames);
  EXPECT_EQ(output.interleaved, input.interleaved);
  EXPECT_EQ(session.framesProcessed(), c.frames + c.latency);
  for (int frames : plugin.mBlockSizes)
    EXPECT_LE(frames, c.blockSize);
}

INSTANTIATE_TEST_SUITE_P(Latencies, LatencyCompensation,
                         testing::Values(CompensationCase{0, 512, 3000, 2}, CompensationCase{4, 512, 3000, 2},
                                         CompensationCase{5, 1, 300, 1}, CompensationCase{700, 64, 1000, 2},
                                         CompensationCase{4, 100, 1000, 1},  // the input ends on a block boundary
                                         CompensationCase{5, 512, 0, 1}));

TEST(AudioFileWriter, LeavesNothingBehindWithoutCommit)
{
  ScratchFolder folder;
  {
    OutputFile file(folder / "out.wav");
    AudioFileWriter writer(file, {44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16});
    const double samples[4] = {0.1, 0.2, 0.3, 0.4};
    writer.write(samples, 4);
    EXPECT_EQ(folder.entries().size(), 1u); // the temporary file, under another name
    EXPECT_FALSE(std::filesystem::exists(folder / "out.wav"));
  }
  EXPECT_TRUE(folder.entries().empty());
}

TEST(AudioFileWriter, IntegerFormatsClipOverloadsInsteadOfWrapping)
{
  ScratchFolder folder;
  OutputFile file(folder / "out.wav");
  AudioFileWriter writer(file, {44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16});
  const double samples[3] = {1.5, -1.5, 1.0};
  writer.write(samples, 3);
  writer.finish().commit();
  const AudioData output = readAudio(folder / "out.wav");
  ASSERT_EQ(output.frames(), 3);
  EXPECT_GT(output.interleaved[0], 0.99);
  EXPECT_LT(output.interleaved[1], -0.99);
  // Full scale itself is not clipped.
  EXPECT_EQ(writer.clippedSamples(), 2);
  EXPECT_EQ(writer.samplePeak(), 1.5);
}

TEST(AudioFileWriter, FloatFormatsKeepOverloadsAndCountNoClips)
{
  ScratchFolder folder;
  OutputFile file(folder / "out.wav");
  AudioFileWriter writer(file, {44100, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT});
  const double samples[2] = {1.5, -2.0};
  writer.write(samples, 2);
  writer.finish().commit();
  EXPECT_EQ(readAudio(folder / "out.wav").interleaved, std::vector<double>({1.5, -2.0}));
  EXPECT_EQ(writer.clippedSamples(), std::nullopt);
  EXPECT_EQ(writer.samplePeak(), 2.0);
}

// Containers and encodings for the gathered reads and writes: sizes from empty to several of
// their stretches, so that flushes, seeks and header rewrites fall inside and between them.
struct FormatCase
{
  const char* name;
  int format;
  int channels;
  long frames;
};
const FormatCase kFormatCases[] = {
  {"wav 16 bit, empty", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 0},
  {"wav float, a few blocks", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 1500},
  {"wav float, several megabytes", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 700000},
  {"aiff 24 bit", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1, 500000},
  {"w64 32 bit", SF_FORMAT_W64 | SF_FORMAT_PCM_32, 2, 300000},
  {"caf double", SF_FORMAT_CAF | SF_FORMAT_DOUBLE, 1, 200000},
  {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 400000},
  {"ogg vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 100000},
};

// The writer gathers libsndfile's small writes into large ones; the files must come out as
// libsndfile writes them by itself, headers (rewritten at the end) included.
TEST(AudioFileWriter, WritesTheFileLibsndfileWritesByItself)
{
  for (const FormatCase& c : kFormatCases)
  {
    for (const long chunk : {512L, 1L << 20})
    {
      ScratchFolder folder;
      const AudioData input = makeSines(48000, c.channels, c.frames, c.format);
      SF_INFO info{};
      info.samplerate = 48000;
      info.channels = c.channels;
      info.format = c.format;
      SNDFILE* plainFile = sf_open((folder / "plain").c_str(), SFM_WRITE, &info);
      ASSERT_NE(plainFile, nullptr) << c.name;
      sf_command(plainFile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
      OutputFile file(folder / "gathered");
      AudioFileWriter writer(file, {48000, c.channels, c.format});
      // In the same calls: an encoder may work per call.
      for (long done = 0; done < c.frames; done += chunk)
      {
        const double* from = input.interleaved.data() + done * c.channels;
        sf_writef_double(plainFile, from, std::min(chunk, c.frames - done));
        writer.write(from, std::min(chunk, c.frames - done));
      }
      sf_close(plainFile);
      writer.finish().commit();

      const AudioData plain = readAudio(folder / "plain");
      const AudioData gathered = readAudio(folder / "gathered");
      EXPECT_EQ(gathered.format, plain.format) << c.name;
      EXPECT_EQ(gathered.frames(), c.frames) << c.name;
      EXPECT_EQ(gathered.interleaved, plain.interleaved) << c.name << ", chunks of " << chunk;
      EXPECT_EQ(std::filesystem::file_size(folder / "gathered"), std::filesystem::file_size(folder / "plain")) << c.name;
    }
  }
}

// The reader reads ahead a stretch at a time; what it reads must be what libsndfile reads by
// itself, whatever the container seeks for.
TEST(AudioFileReader, ReadsWhatLibsndfileReadsByItself)
{
  for (const FormatCase& c : kFormatCases)
  {
    ScratchFolder folder;
    writeAudio(folder / "in", makeSines(48000, c.channels, c.frames, c.format));
    const AudioData plain = readAudio(folder / "in");
    for (const long chunk : {512L, 1L << 20})
    {
      AudioFileReader reader(folder / "in");
      EXPECT_EQ(reader.format().sndfileFormat, plain.format) << c.name;
      EXPECT_EQ(reader.frames(), plain.frames()) << c.name;
      std::vector<double> read(plain.interleaved.size() + static_cast<size_t>(c.channels));
      long done = 0;
      for (int64_t got = 1; got > 0; done += got)
        got = reader.read(read.data() + done * c.channels, std::min(chunk, plain.frames() + 1 - done));
      EXPECT_EQ(done, plain.frames()) << c.name;
      read.resize(plain.interleaved.size());
      EXPECT_EQ(read, plain.interleaved) << c.name << ", chunks of " << chunk;
    }
  }
}

} // namespace
