#pragma once

#include "host/session/FormatModule.h"

#include <filesystem>

namespace kl::test
{

// The modules of this build, as the build tells the tests.
inline std::filesystem::path modulePath(kl::host::Format format)
{
  switch (format)
  {
  case kl::host::Format::Vst3:
    return KL_VST3_MODULE;
  case kl::host::Format::Vst2:
    return KL_VST2_MODULE;
  case kl::host::Format::Aax:
    return KL_AAX_MODULE;
  }
  return {};
}

} // namespace kl::test
