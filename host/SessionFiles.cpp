/*
 * Moves plug-in state between files and a HostSession. A state file holds only the plug-in's
 * document text. Reading one adds the 32-bit length prefix the state chunk expects, and writing
 * one strips that prefix after checking it against the chunk's size. Presets are checked on a
 * scratch instance. They are loaded or saved by sending the plug-in a path message, and a save is
 * judged by whether a new inode now sits at the path.
 */
#include "host/SessionFiles.h"

#include "host/HostError.h"
#include "host/TemporaryFile.h"
#include "platform/iplug/Config.h"
#include "platform/iplug/FxpPreset.h"
#include "platform/iplug/IPlugConstants.h"
#include "plugin/Constants.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace kl::host
{

namespace
{

// The plug-in's state chunk holds its document as a 32-bit length followed by the text.
constexpr size_t kLengthSize = sizeof(int32_t);

void sendPathMessage(HostSession& session, int msgTag, const std::filesystem::path& path)
{
  const std::string text = path.string();
  // The length includes the terminating NUL, so the plug-in receives a C string.
  session.plugin().HostSendMessageFromUI(msgTag, iplug::kNoTag, static_cast<int>(text.size()) + 1, text.c_str());
}

// The file's inode, or nothing when there is no regular file at the path.
std::optional<ino_t> fileIdentity(const std::filesystem::path& path)
{
  struct stat info{};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  return info.st_ino;
}

} // namespace

void requireWritablePath(const std::filesystem::path& path)
{
  // Only the folder is checked, and permissions surface when the file is written; a path with no
  // folder part is taken to mean the current folder.
  if (std::filesystem::is_directory(path))
    throw UsageError("cannot write " + path.string() + ": it is a folder");
  const std::filesystem::path folder = path.parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder))
    throw UsageError("cannot write " + path.string() + ": no folder " + folder.string());
}

std::vector<uint8_t> readStateFile(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  // The directory test matters because opening a folder as an ifstream may succeed.
  if (!file || std::filesystem::is_directory(path))
    throw UsageError("cannot read state " + path.string());
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad())
    throw UsageError("cannot read state " + path.string());
  // The limit keeps the length within int32_t, so the cast below cannot overflow.
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()) - kLengthSize)
    throw UsageError("state " + path.string() + " is too large");

  const auto length = static_cast<int32_t>(text.size());
  std::vector<uint8_t> state(kLengthSize + text.size());
  // The length is stored in the machine's own byte order, ahead of the text.
  std::memcpy(state.data(), &length, kLengthSize);
  std::memcpy(state.data() + kLengthSize, text.data(), text.size());
  return state;
}

void restoreState(HostSession& session, const std::vector<uint8_t>& state, const std::filesystem::path& path)
{
  // A refused state becomes a usage error that names the file.
  if (!session.restoreState(state))
    throw UsageError("state " + path.string() + " is damaged or not a state of this plug-in; nothing was rendered");
}

void writeStateFile(HostSession& session, const std::filesystem::path& path)
{
  const std::vector<uint8_t> state = session.saveState();
  // -1 stands for a chunk too short to hold a length, so short and inconsistent chunks fail the
  // same test.
  int32_t length = -1;
  if (state.size() >= kLengthSize)
    std::memcpy(&length, state.data(), kLengthSize);
  // For example, a 10-byte chunk declaring 6 passes (6 <= 10 - 4), while one declaring 7 fails.
  if (length < 0 || static_cast<size_t>(length) > state.size() - kLengthSize)
    throw HostError("the plug-in saved a state without its document");

  // Only the document is written, without its length prefix, which is the form readStateFile reads
  // back.
  writeFileReplacing(path, state.data() + kLengthSize, static_cast<std::size_t>(length));
}

void checkPreset(iplug::IHostedPlugin& scratch, const std::filesystem::path& path)
{
  // The preset must carry this plug-in's unique ID. Its chunk is then applied to the scratch
  // instance to prove it loads, not to the session that renders.
  const std::optional<iplug::FxpChunkPreset> preset =
    iplug::ReadFxpChunkPreset(path.string().c_str(), scratch.HostGetConfig().uniqueID);
  if (!preset)
    throw UsageError("preset " + path.string() + " cannot be read or is not a preset of this plug-in");
  if (!scratch.HostSetState(preset->chunk.GetData(), preset->chunk.Size()))
    throw UsageError("preset " + path.string() + " holds a damaged state; nothing was rendered");
}

void loadPreset(HostSession& session, const std::filesystem::path& path)
{
  // The plug-in loads the file itself; nothing here learns whether that succeeded.
  sendPathMessage(session, kMsgTagLoadPreset, path);
}

void savePreset(HostSession& session, const std::filesystem::path& path)
{
  // The plug-in replaces the file by renaming a new one over it, so a successful save leaves a
  // different file behind, and a failed one leaves the old file as it was.
  const std::optional<ino_t> before = fileIdentity(path);
  sendPathMessage(session, kMsgTagSavePreset, path);
  const std::optional<ino_t> after = fileIdentity(path);
  // A missing file, or the same inode as before, means no new file was renamed into place. A first
  // save passes once any regular file appears.
  if (!after || after == before)
    throw HostError("cannot write preset " + path.string());
}

} // namespace kl::host
