#pragma once

#include "host/output/OutputFile.h"
#include "host/output/ScratchOutput.h"
#include "host/session/HostSession.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kl::host
{

// The files a render restores before processing and keeps after it: the plug-in's JSON state
// document and FXP presets.

// The document, framed as the plug-in's state chunk. Throws UsageError when it cannot be read or
// is larger than 4 MB.
std::vector<uint8_t> readStateFile(const std::filesystem::path& path);
// Throws UsageError when the plug-in rejects the document; it then keeps its state.
void restoreState(HostSession& session, const std::vector<uint8_t>& state, const std::filesystem::path& path);
// The plug-in's state document, written into its output, to be committed. Throws HostError when
// it cannot be.
void writeState(HostSession& session, OutputFile& output);

// The editor's LOAD tells only its user, so a preset is first tried on a fresh instance of the same
// plug-in, read as LOAD reads it (a regular file of at most 4 MB). Throws UsageError when the file
// is not a sound preset of it.
void checkPreset(iplug::IHostedPlugin& scratch, const std::filesystem::path& path);
// As the editor's LOAD and SAVE buttons do it, through the editor's messages.
void loadPreset(HostSession& session, const std::filesystem::path& path);
// The plug-in saves into the output's scratch file, as the editor's SAVE does; its bytes then go
// into the output, to be committed, so a link, a device or a file's permissions are treated as
// for any output. Throws HostError when the plug-in saved none.
OutputFile& writePreset(HostSession& session, ScratchOutput& output);
// The scratch file's name the plug-in saves a preset under.
inline constexpr const char* kPresetScratchName = "preset.fxp";

} // namespace kl::host
