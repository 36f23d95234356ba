/*
 * Maps a host application's name to an EHost by case-insensitive substring match against a fixed
 * table. A null or empty name gives kHostUnknown.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/iplug/IHostedPlugin.h"

namespace iplug
{

EHost LookUpHost(const char* hostName)
{
  if (!hostName || !*hostName)
    return kHostUnknown;

  std::string name(hostName);
  // Passing each char as unsigned char keeps tolower defined for bytes above 127.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

  struct KnownHost
  {
    const char* namePart;
    EHost host;
  };
  // The first entry in table order whose text occurs anywhere in the name wins: "Logic Pro X"
  // gives kHostLogic, and both "Pro Tools" and "ProTools" give kHostProTools.
  static constexpr KnownHost kKnownHosts[] = {
    {"garageband", kHostGarageBand}, {"logic", kHostLogic},       {"reaper", kHostReaper},
    {"pro tools", kHostProTools},    {"protools", kHostProTools}, {"cubase", kHostCubase},
    {"ableton", kHostAbletonLive},
  };
  for (const KnownHost& known : kKnownHosts)
  {
    if (name.find(known.namePart) != std::string::npos)
      return known.host;
  }
  return kHostUnknown;
}

} // namespace iplug
