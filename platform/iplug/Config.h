#pragma once

#include <cstdint>

namespace iplug
{

// A four-character code read as a big-endian 32-bit number ("yW8q" -> 0x79573871).
constexpr int FourCC(const char (&code)[5])
{
  const auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(code[i])); };
  return static_cast<int>((byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3));
}

// The compile-time description a plug-in hands to the framework. Its texts are string literals:
// the framework keeps the pointers for the plug-in's life.
struct Config
{
  int nParams = 0;
  int nPresets = 0;
  const char* channelIOStr = "";
  const char* pluginName = "";
  const char* productName = "";
  const char* mfrName = "";
  int vendorVersion = 0;
  int uniqueID = 0;
  int mfrID = 0;
  int latency = 0;
  bool plugDoesMidiIn = false;
  bool plugDoesMidiOut = false;
  bool plugDoesMPE = false;
  bool plugDoesChunks = false;
  int plugType = 0;
  bool plugHasUI = false;
  int plugWidth = 0;
  int plugHeight = 0;
  bool plugHostResize = false;
  int plugMinWidth = 0;
  int plugMaxWidth = 0;
  int plugMinHeight = 0;
  int plugMaxHeight = 0;
  const char* bundleID = "";
};

// What the format entry knows about the instance it creates. Only the VST2 entry has something
// to pass: the host's callback, kept opaque here.
struct InstanceInfo
{
  void* mVSTHostCallback = nullptr;
};

} // namespace iplug
