#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzChecks.h"

namespace
{
using namespace kl::test;

// The file the reader opens lives in memory: nothing touches the disk between runs.
int PresetFile()
{
  static const int fd = memfd_create("kl_fuzz_preset.fxp", 0);
  require(fd >= 0);
  return fd;
}
} // namespace

// The input is a preset file, loaded the way the editor's LOAD button does it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const int fd = PresetFile();
  require(ftruncate(fd, 0) == 0);
  require(pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
  const std::string path = "/proc/self/fd/" + std::to_string(fd);

  KestroLumenfold& plug = fuzzedPlugin();
  const std::string before = serializedState(plug);
  const bool loaded = plug.LoadPresetFromFXP(path.c_str());
  requireSoundOutcome(plug, before, loaded);
  require(plug.OnMessage(kMsgTagLoadPreset, iplug::kNoTag, static_cast<int>(path.size()) + 1, path.c_str()));
  return 0;
}
