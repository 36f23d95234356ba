#pragma once

#include "host/editor/Editor.h"
#include "host/session/FormatModule.h"
#include "host/session/Render.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kl::host
{

struct HelpCommand
{
  std::string command; // the command whose options are asked for; empty for the whole program
};

struct VersionCommand
{
};

struct InfoCommand
{
  std::optional<Format> format; // every format when absent
  bool json = false;
};

struct ParamsCommand
{
  Format format = Format::Vst3;
  bool json = false;
};

struct RenderCommand
{
  RenderOptions options;
};

struct TestSignalCommand
{
  static constexpr int kDefaultSampleRate = 48000;
  static constexpr double kDefaultSeconds = 8.0;

  std::filesystem::path output;
  int sampleRate = kDefaultSampleRate;
  double seconds = kDefaultSeconds;
};

struct EditorCommand
{
  EditorOptions options;
};

using Command = std::variant<HelpCommand, VersionCommand, InfoCommand, ParamsCommand, RenderCommand, TestSignalCommand, EditorCommand>;

// Throws UsageError on anything it does not understand.
Command parseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;

} // namespace kl::host
