#pragma once

// The engine as the benchmarks drive it: a plug-in made the way a host makes it, the bundled demo
// setting, and music-like material.

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "host/cli/SettingsFile.h"
#include "host/session/ParamLookup.h"
#include "host/session/PluginParams.h"
#include "platform/iplug/MakePlug.h"
#include "plugin/KestroLumenfold.h"

namespace kl::bench
{
constexpr int kBlock = 512;
constexpr int kChannels = 2;

inline std::unique_ptr<KestroLumenfold> MakeEngine(double rate)
{
  std::unique_ptr<KestroLumenfold> plug(static_cast<KestroLumenfold*>(iplug::MakePlug(iplug::InstanceInfo{})));
  plug->HostInitialize("Reaper");
  plug->HostSetupProcessing(rate, kBlock, kChannels, kChannels);
  return plug;
}

inline void Set(KestroLumenfold& plug, int paramIdx, double value)
{
  plug.HostSetParameterNormalized(paramIdx, kl::host::normalizedValue(plug, paramIdx, value));
}

// The bundled demo setting: every module and all six bands at work.
inline void ApplyDemoSetting(KestroLumenfold& plug)
{
  const auto params = kl::host::describeParams(plug);
  for (const auto& assignment : kl::host::readSettingsFile(KL_SOURCE_DIR "/resources/demo/demo-settings.txt"))
  {
    const auto& param = kl::host::resolveParam(params, assignment.key);
    Set(plug, param.index, kl::host::parseParamValue(param, assignment.value));
  }
}

// Six bells, the compressor at -20 dB, the clipper at +2 dB and the limiter at +3 dB.
inline void ApplyFullSetting(KestroLumenfold& plug)
{
  const auto params = kl::host::describeParams(plug);
  const auto set = [&](const std::string& name, const std::string& value) {
    const auto& param = kl::host::resolveParam(params, name);
    Set(plug, param.index, kl::host::parseParamValue(param, value));
  };
  set("Comp. Threshold", "-20");
  set("Clipper Gain", "2");
  set("Limit. Gain", "3");
  const char* frequencies[] = {"60", "200", "700", "2000", "6000", "12000"};
  for (int band = 0; band < 6; ++band)
  {
    const std::string n = std::to_string(band);
    set("Eq On/Off " + n, "on");
    set("Eq Shape " + n, "Bell");
    set("Eq Freq " + n, frequencies[band]);
    set("Eq Gain " + n, band % 2 == 0 ? "3" : "-3");
  }
}

// Music-like stereo material: a few partials with a slow beat, different on each side.
inline std::vector<std::vector<double>> Material(double rate, int frames)
{
  std::vector<std::vector<double>> channels(kChannels, std::vector<double>(static_cast<std::size_t>(frames)));
  for (int i = 0; i < frames; ++i)
  {
    const double t = i / rate;
    const double beat = 0.6 + 0.4 * std::sin(2.0 * std::numbers::pi * 2.0 * t);
    const double left = 0.3 * std::sin(2.0 * std::numbers::pi * 110.0 * t) + 0.2 * std::sin(2.0 * std::numbers::pi * 1320.0 * t);
    const double right = 0.3 * std::sin(2.0 * std::numbers::pi * 165.0 * t) + 0.1 * std::sin(2.0 * std::numbers::pi * 5000.0 * t);
    channels[0][static_cast<std::size_t>(i)] = beat * left;
    channels[1][static_cast<std::size_t>(i)] = beat * right;
  }
  return channels;
}

} // namespace kl::bench
