#pragma once

namespace iplug
{

using sample = double;

// Who changed a parameter; handed to OnParamChange.
enum EParamSource
{
  kReset,
  kHost,
  kPresetRecall,
  kUI,
  kDelegate,
  kRecompile,
  kUnknown,
};

enum ERoute
{
  kInput = 0,
  kOutput = 1,
};

constexpr int kNoTag = -1;
constexpr int kNoParameter = -1;

// The editor timer's period; OnIdle runs at this rate for the plug-in's whole life.
constexpr int kIdleTimerIntervalMs = 20;

} // namespace iplug
