#include "editor/AboutBox.h"

#include <sstream>

#include "vocabulary/PluginName.h"
#include "vocabulary/PluginVersion.h"

std::string AboutText()
{
  return std::string(kPluginName) + " " + kPluginVersion;
}

std::string BuildDate()
{
  // The compiler pads days below 10 with a blank ("Dec  3 2026"); reading word by word drops it.
  std::istringstream compiled(__DATE__);
  std::string month;
  std::string day;
  std::string year;
  compiled >> month >> day >> year;
  return month + " " + day + " " + year;
}
