/*
 * Drives HostSession against DelayingPlugin, a fake whose fields record what the host passed it.
 * The tests check the setup a DAW would do, the tempo, transport and position sent with each
 * block, a timer that ticks on audio time, and a state round trip. playSilence stands in for a
 * host's audio loop and feeds zeroed blocks through process.
 */
#include "host/FakePlugin.h"
#include "host/session/HostSession.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using kl::host::HostSession;
using kl::test::DelayingPlugin;

// The outputs start as a copy of the zeroed inputs, and the same pointers are passed for every
// block.
void playSilence(HostSession& session, int channels, int blockSize, int blocks)
{
  std::vector<std::vector<double>> in(static_cast<size_t>(channels), std::vector<double>(static_cast<size_t>(blockSize)));
  auto out = in;
  std::vector<double*> inPtrs, outPtrs;
  for (int c = 0; c < channels; ++c)
  {
    inPtrs.push_back(in[static_cast<size_t>(c)].data());
    outPtrs.push_back(out[static_cast<size_t>(c)].data());
  }
  for (int b = 0; b < blocks; ++b)
    session.process(inPtrs.data(), outPtrs.data(), blockSize);
}

TEST(HostSession, SetsUpThePlugInLikeADaw)
{
  DelayingPlugin plugin(0);
  HostSession session(plugin);
  session.initialise();
  session.setupProcessing(48000.0, 256, 2);
  EXPECT_EQ(plugin.mHostName, HostSession::kHostName);
  EXPECT_EQ(plugin.mSampleRate, 48000.0);
  EXPECT_EQ(plugin.mMaxBlockSize, 256);
  EXPECT_EQ(plugin.mInputChannels, 2);
  EXPECT_EQ(plugin.mOutputChannels, 2);
}

// No initialise call is needed before setupProcessing here. The sample position is the number of
// frames before each block: 0, 100 and 200 for blocks of 100, and framesProcessed totals 300.
TEST(HostSession, EveryBlockCarriesTempoTransportAndItsPosition)
{
  DelayingPlugin plugin(0);
  HostSession session(plugin);
  session.setupProcessing(44100.0, 100, 1);
  session.setTempo(93.5);
  playSilence(session, 1, 100, 3);

  ASSERT_EQ(plugin.mTimeInfos.size(), 3u);
  for (size_t b = 0; b < 3; ++b)
  {
    EXPECT_EQ(plugin.mTimeInfos[b].mTempo, 93.5);
    EXPECT_TRUE(plugin.mTimeInfos[b].mTransportIsRunning);
    EXPECT_EQ(plugin.mTimeInfos[b].mSamplePos, 100.0 * static_cast<double>(b));
  }
  EXPECT_EQ(session.framesProcessed(), 300);
}

struct TimerCase
{
  double sampleRate;
  int blockSize;
  int blocks;
  int expectedTicks;
};

void PrintTo(const TimerCase& c, std::ostream* os)
{
  *os << c.sampleRate << " Hz, " << c.blocks << " x " << c.blockSize;
}

class HostSessionTimer : public testing::TestWithParam<TimerCase>
{
};

// The 20 ms timer follows audio time, whatever the block size: one tick per 882 frames at
// 44.1 kHz, per 960 at 48 kHz, none before a full period has passed.
TEST_P(HostSessionTimer, TicksOncePerTwentyMillisecondsOfAudio)
{
  const TimerCase& c = GetParam();
  DelayingPlugin plugin(0);
  HostSession session(plugin);
  session.setupProcessing(c.sampleRate, c.blockSize, 1);
  playSilence(session, 1, c.blockSize, c.blocks);
  EXPECT_EQ(plugin.mTimerTicks, c.expectedTicks);
  EXPECT_EQ(session.timerTicks(), c.expectedTicks);
}

// 64 x 100 frames hold seven 882-frame periods (6174) but not eight (7056). One 4096-frame block
// at 48 kHz holds four 960-frame periods (3840), all ticked in a single process call. 959
// one-frame blocks stay one frame short of the first tick.
INSTANTIATE_TEST_SUITE_P(Rates, HostSessionTimer,
                         testing::Values(TimerCase{44100.0, 881, 1, 0}, TimerCase{44100.0, 882, 1, 1},
                                         TimerCase{44100.0, 64, 100, 7},  // 6400 frames
                                         TimerCase{48000.0, 4096, 1, 4},  // one long block catches up
                                         TimerCase{48000.0, 1, 959, 0}, TimerCase{48000.0, 1, 960, 1}));

TEST(HostSession, StateRoundTripsThroughThePlugIn)
{
  DelayingPlugin plugin(0);
  HostSession session(plugin);
  const std::vector<uint8_t> state = {1, 2, 3, 250};
  // The bytes, 250 among them, must come back unchanged through restoreState and then saveState.
  ASSERT_TRUE(session.restoreState(state));
  EXPECT_EQ(session.saveState(), state);
}

} // namespace
