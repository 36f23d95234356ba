/*
 * Gathers what hosts see of the plug-in (names, version, IDs, channel layouts and editor size)
 * into constants and one iplug::Config. The name and version come from shared vocabulary headers,
 * so every format reports the same.
 */
#pragma once

#include "platform/iplug/Config.h"
#include "vocabulary/Parameters.h"
#include "vocabulary/PluginName.h"
#include "vocabulary/PluginVersion.h"

// What hosts see of the plug-in, the same in every format.
namespace identity
{
inline constexpr const char* kPluginName = ::kPluginName;
inline constexpr const char* kProductName = ::kPluginName;
inline constexpr const char* kMfrName = "Kestro";
inline constexpr const char* kVersionString = ::kPluginVersion;
inline constexpr int kVendorVersion = ::kPluginVersionCode;
inline constexpr int kUniqueID = iplug::FourCC("yW8q");
inline constexpr int kMfrID = iplug::FourCC("KsTr");
// Mono to mono and stereo to stereo.
inline constexpr const char* kChannelIO = "1-1 2-2";
inline constexpr int kEditorWidth = 1080;
inline constexpr int kEditorHeight = 600;
inline constexpr int kEditorFps = 60;
#if defined(__APPLE__)
inline constexpr const char* kBundleID = "com.Kestro.vst3.KestroLumenfold";
#else
// Only the Mac editor graphics are given a bundle ID.
inline constexpr const char* kBundleID = "";
#endif

// Designators must follow the member order of Config. The size limits run from half to double the
// editor size. The single preset is the default that the constructor makes.
inline constexpr iplug::Config kConfig{
  .nParams = kNumParams,
  .nPresets = 1,
  .channelIOStr = kChannelIO,
  .pluginName = kPluginName,
  .productName = kProductName,
  .mfrName = kMfrName,
  .vendorVersion = kVendorVersion,
  .uniqueID = kUniqueID,
  .mfrID = kMfrID,
  .latency = 0,
  .plugDoesMidiIn = false,
  .plugDoesMidiOut = false,
  .plugDoesMPE = false,
  .plugDoesChunks = true,
  .plugType = 0,
  .plugHasUI = true,
  .plugWidth = kEditorWidth,
  .plugHeight = kEditorHeight,
  .plugHostResize = false,
  .plugMinWidth = 540,
  .plugMaxWidth = 2160,
  .plugMinHeight = 300,
  .plugMaxHeight = 1200,
  .bundleID = kBundleID,
};
} // namespace identity
