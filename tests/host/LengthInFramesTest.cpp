// A --seconds length comes to the same whole frames whether it cuts an input file or makes the
// test signal, also where its decimal has no exact binary form.

#include "host/audio/StreamedInput.h"
#include "host/audio/TestSignal.h"
#include "host/common/HostError.h"
#include "support/NamedCase.h"
#include "support/ScratchFolder.h"
#include "support/TestAudioFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{

using namespace kl::test;
using namespace kl::host;
using testing::HasSubstr;

// frames is the count both inputs must give for seconds at sampleRate.
struct LengthCase : NamedCase
{
  int sampleRate;
  double seconds;
  int64_t frames; // 0: refused
};

class LengthInFrames : public testing::TestWithParam<LengthCase>
{
};

TEST_P(LengthInFrames, IsTheSameForAnInputAndForTheTestSignal)
{
  const LengthCase& c = GetParam();
  ScratchFolder folder;
  // The 10000-frame file is longer than every length tried, so each case cuts the file rather than
  // running past its end.
  writeAudio(folder / "in.wav", makeSines(c.sampleRate, 1, 10000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  // Returns the frames of the input made, or 0 when constructing it throws UsageError, after
  // checking that the message names the rate. A refusal must therefore come from both inputs
  // alike.
  const auto framesOf = [&](auto makeInput) -> int64_t {
    try
    {
      return makeInput().frames();
    }
    catch (const UsageError& error)
    {
      EXPECT_THAT(error.what(), HasSubstr("--seconds is shorter than one frame at " + std::to_string(c.sampleRate) + " Hz"));
      return 0;
    }
  };
  EXPECT_EQ(framesOf([&] { return StreamedInput(folder / "in.wav", c.seconds); }), c.frames) << "input file";
  EXPECT_EQ(framesOf([&] { return TestSignal(c.sampleRate, c.seconds); }), c.frames) << "test signal";
}

// At 8000 Hz a frame is 0.000125 s. 0.0001 s is 0.8 frame and is refused; 1.1 frames give 1 and
// 1.5 frames give 2. At 10000 Hz, 0.00015 s and 0.0003 s are 1.5 and 3 frames; 0.14 s at 22050 Hz
// is 3087.
INSTANTIATE_TEST_SUITE_P(
  Lengths, LengthInFrames,
  testing::Values(LengthCase{"WithinTheFirstFrame", 8000, 0.0001, 0},
                  LengthCase{"OneFrame", 8000, 0.000125, 1},
                  LengthCase{"OneFrameAndATenth", 8000, 0.0001375, 1},
                  LengthCase{"OneFrameAndAHalf", 8000, 0.0001875, 2},
                  LengthCase{"OneFrameAndAHalfJustShortInBinary", 10000, 0.00015, 2},
                  LengthCase{"WholeFramesJustShortInBinary", 10000, 0.0003, 3},
                  LengthCase{"WholeFramesJustOverInBinary", 22050, 0.14, 3087}),
  caseName);

} // namespace
