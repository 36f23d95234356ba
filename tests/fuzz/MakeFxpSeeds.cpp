// Writes the preset fuzzer's seeds, real preset files of this plug-in, into the folder given.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/iplug/MakePlug.h"
#include "plugin/KestroLumenfold.h"

// Exits with 2 on wrong usage, 1 when either preset failed to save, and 0 only when both were
// written.
int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const std::unique_ptr<KestroLumenfold> plug(static_cast<KestroLumenfold*>(iplug::MakePlug(iplug::InstanceInfo{})));
  bool written = plug->SavePresetAsFXP((folder + "/default.fxp").c_str());

  // The second seed differs from the default in two parameter values and in the module order.
  plug->GetParam(kParamCompRatio)->Set(6.5);
  plug->GetParam(kParamLimitReleaseMs)->Set(777.0);
  plug->SetModuleOrder({kModuleLimiter, kModuleCompressor, kModuleClipper, kModuleEqualizer});
  // The save comes first in the && so the edited preset is written even when the default one
  // failed.
  written = plug->SavePresetAsFXP((folder + "/edited.fxp").c_str()) && written;
  return written ? 0 : 1;
}
