/*
 * Builds the real plug-in at 48 kHz with 256-frame blocks and saves two states that differ only in
 * compressor threshold. On the main thread it then runs 20 rounds of module order, tab and
 * loudness-reset messages plus a state restore, while a second thread processes until told to
 * stop. It checks that output stayed finite and that the last restore won.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/iplug/MakePlug.h"
#include "plugin/KestroLumenfold.h"

// The editor's messages and a state restore arrive on the user-interface thread while the audio
// thread runs the chain: new orders, tab selections, loudness resets and whole states.
TEST(EditorMessagesWhileProcessing, OrdersResetsAndRestoresDoNotRaceTheAudioThread)
{
  const std::unique_ptr<KestroLumenfold> plug(static_cast<KestroLumenfold*>(iplug::MakePlug(iplug::InstanceInfo{})));
  plug->HostInitialize("Reaper");
  plug->HostSetupProcessing(48000.0, 256, 2, 2);

  iplug::IByteChunk compressed;
  plug->GetParam(kParamCompThreshold)->Set(-30.0);
  plug->SerializeState(compressed);
  iplug::IByteChunk gentle;
  // The parameter is left at -3 afterwards; only the two saved chunks matter from here on.
  plug->GetParam(kParamCompThreshold)->Set(-3.0);
  plug->SerializeState(gentle);

  std::atomic<bool> done{false};
  std::atomic<bool> finite{true};
  std::thread audio([&] {
    std::vector<double> left(256);
    std::vector<double> right(256);
    double* buffers[] = {left.data(), right.data()};
    for (int block = 0; !done.load(); ++block)
    {
      for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = right[i] = 0.5 * std::sin(0.05 * static_cast<double>(block * 256 + static_cast<int>(i)));
      // The same buffers are passed as input and output, so each block is processed in place.
      plug->HostProcess(buffers, buffers, 256);
      if (!std::isfinite(left[0]) || !std::isfinite(right[255]))
        finite.store(false);
    }
  });

  // Each order is a permutation of 0 to 3; four int32 values make the 16 bytes sent as the message
  // size.
  const std::array<std::array<int32_t, 4>, 3> orders = {{{1, 0, 2, 3}, {3, 2, 1, 0}, {0, 1, 2, 3}}};
  for (int round = 0; round < 20; ++round)
  {
    const auto& order = orders[static_cast<std::size_t>(round) % orders.size()];
    plug->HostSendMessageFromUI(kMsgTagModuleOrder, iplug::kNoTag, 16, order.data());
    plug->HostSendMessageFromUI(kMsgTagSelectedTab, round % 4, 0, nullptr);
    plug->HostSendMessageFromUI(kMsgTagResetLoudness, iplug::kNoTag, 0, nullptr);
    // Odd rounds restore the -30 state and even rounds the -3 one, so round 19 leaves -30. A
    // negative return would mean the chunk was rejected.
    EXPECT_GE(plug->UnserializeState(round % 2 ? compressed : gentle, 0), 0);
    std::this_thread::yield();
  }
  done.store(true);
  audio.join();

  EXPECT_TRUE(finite.load());
  EXPECT_EQ(plug->GetParam(kParamCompThreshold)->Value(), -30.0) << "the last state restored (round 19)";
}
