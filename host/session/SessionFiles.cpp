/*
 * Reads and writes the files a render restores and keeps: the plug-in's state document and FXP
 * presets. The state chunk is a 4-byte length followed by the document text. readStateFile adds
 * that frame around a file's text, and writeState takes it off the chunk the plug-in saves.
 * Presets go to the plug-in as path strings through the editor's message tags. checkPreset tries a
 * preset on a separate scratch instance first, because loading through a message reports nothing
 * back.
 */
#include "host/session/SessionFiles.h"

#include "host/common/HostError.h"
#include "host/common/InputFile.h"
#include "platform/iplug/Config.h"
#include "platform/iplug/FxpPreset.h"
#include "platform/iplug/IPlugConstants.h"
#include "platform/iplug/MessageText.h"
#include "vocabulary/Tags.h"

#include <cstring>
#include <string>

namespace kl::host
{

namespace
{

// The plug-in's state chunk holds its document as a 32-bit length followed by the text.
constexpr size_t kLengthSize = sizeof(int32_t);

void sendPathMessage(HostSession& session, int msgTag, const std::filesystem::path& path)
{
  const std::string text = path.string();
  // The size includes the terminating NUL, so the plug-in gets a complete C string.
  session.plugin().HostSendMessageFromUI(msgTag, iplug::kNoTag, static_cast<int>(text.size()) + 1, text.c_str());
}

} // namespace

std::vector<uint8_t> readStateFile(const std::filesystem::path& path)
{
  const std::string text = readInputFile(path, "state");
  const auto length = static_cast<int32_t>(text.size());
  std::vector<uint8_t> state(kLengthSize + text.size());
  // The length is copied in host byte order, as writeState reads it back. A two-byte document "{}"
  // becomes 6 bytes: the length 2, then the text.
  std::memcpy(state.data(), &length, kLengthSize);
  std::memcpy(state.data() + kLengthSize, text.data(), text.size());
  return state;
}

void restoreState(HostSession& session, const std::vector<uint8_t>& state, const std::filesystem::path& path)
{
  if (!session.restoreState(state))
    throw UsageError("state " + iplug::PathForMessage(path) + " is damaged or not a state of this plug-in; nothing was rendered");
}

void writeState(HostSession& session, OutputFile& output)
{
  const std::vector<uint8_t> state = session.saveState();
  // Starting from -1 makes a chunk shorter than the length field fail the check below. The check
  // also needs the length to fit in the bytes that follow it.
  int32_t length = -1;
  if (state.size() >= kLengthSize)
    std::memcpy(&length, state.data(), kLengthSize);
  if (length < 0 || static_cast<size_t>(length) > state.size() - kLengthSize)
    throw HostError("the plug-in saved a state without its document");

  // Only the document's bytes are written; anything after them in the chunk is left out.
  output.write(state.data() + kLengthSize, static_cast<std::size_t>(length));
}

void checkPreset(iplug::IHostedPlugin& scratch, const std::filesystem::path& path)
{
  std::string failure;
  const std::optional<iplug::FxpChunkPreset> preset =
    iplug::ReadFxpChunkPreset(openedPath(path).c_str(), scratch.HostGetConfig().uniqueID, &failure);
  if (!preset)
    throw UsageError("preset " + iplug::PathForMessage(path) + " cannot be read or is not a preset of this plug-in: " + failure);
  // Applying the chunk to the scratch instance finds a damaged state without touching the instance
  // that renders.
  if (!scratch.HostSetState(preset->chunk.GetData(), preset->chunk.Size()))
    throw UsageError("preset " + iplug::PathForMessage(path) + " holds a damaged state; nothing was rendered");
}

void loadPreset(HostSession& session, const std::filesystem::path& path)
{
  sendPathMessage(session, kMsgTagLoadPreset, openedPath(path));
}

OutputFile& writePreset(HostSession& session, ScratchOutput& output)
{
  sendPathMessage(session, kMsgTagSavePreset, output.scratchPath());
  // take throws HostError with this text when the scratch file was not written.
  return output.take("the plug-in saved no preset");
}

} // namespace kl::host
