#pragma once

#include "platform/iplug/EnteredValue.h"

#include <string>
#include <vector>

namespace kl::host
{

using DisplayText = iplug::DisplayText;

// A parameter as the host presents it to the user.
struct ParamDescription
{
  int index = 0;
  std::string name;
  double min = 0.0;
  double max = 1.0;
  double defaultValue = 0.0;
  double step = 1.0;
  bool stepped = false;
  std::string unit;
  std::string shape;
  std::vector<DisplayText> displayTexts;
};

} // namespace kl::host
