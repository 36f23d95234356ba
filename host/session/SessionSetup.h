#pragma once

#include "host/session/FormatModule.h"
#include "host/session/HostSession.h"
#include "host/session/Render.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace kl::host
{

// What a session brings the plug-in to before its first block, read and checked up front so that
// every mistake is reported before anything is processed or written.
struct SessionSetup
{
  std::filesystem::path statePath;
  std::vector<uint8_t> state;
  std::filesystem::path preset;
  std::vector<AppliedParam> params;
  std::optional<std::array<int32_t, 4>> moduleOrder;
};

// Resolves the assignments against the plug-in's parameters, reads the state file and tries the
// preset on a scratch instance. Throws UsageError.
SessionSetup prepareSessionSetup(iplug::IHostedPlugin& plugin, Format format, const std::filesystem::path& modulePath,
                                 const std::filesystem::path& statePath, const std::filesystem::path& preset,
                                 const std::vector<ParamAssignment>& assignments,
                                 const std::optional<std::array<int32_t, 4>>& moduleOrder);

// In this order: the state document, the preset, the parameter values, the module order.
void applySessionSetup(HostSession& session, const SessionSetup& setup);

} // namespace kl::host
