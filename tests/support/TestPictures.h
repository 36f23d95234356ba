#pragma once

#include "platform/igraphics/IGraphics.h"

#include <cstdlib>
#include <string>

namespace kl::test
{

// Tests write the pictures they draw only when asked, into the folder KL_TEST_PNG_DIR names.
inline void saveTestPicture(const iplug::igraphics::IGraphics& graphics, const std::string& name)
{
  if (const char* folder = std::getenv("KL_TEST_PNG_DIR"))
    graphics.WritePNG((std::string(folder) + "/" + name + ".png").c_str());
}

} // namespace kl::test
