#include "host/session/SessionFiles.h"

#include "host/common/HostError.h"
#include "host/common/InputFile.h"
#include "platform/iplug/Config.h"
#include "platform/iplug/FxpPreset.h"
#include "platform/iplug/IPlugConstants.h"
#include "platform/iplug/InputFile.h"
#include "platform/iplug/TemporaryFolder.h"
#include "vocabulary/Tags.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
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
  session.plugin().HostSendMessageFromUI(msgTag, iplug::kNoTag, static_cast<int>(text.size()) + 1, text.c_str());
}

// A private folder for the plug-in to save a file into, removed with its contents.
class PrivateFolder
{
public:
  explicit PrivateFolder(const std::filesystem::path& destination)
  {
    std::string pattern = (iplug::TemporaryFolder() / "kestrolumenfold-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      throw HostError("cannot write " + destination.string() + ": " + iplug::TemporaryFolderFailure(std::strerror(errno)));
    mPath = pattern;
  }
  ~PrivateFolder()
  {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::filesystem::path& path() const { return mPath; }

private:
  std::filesystem::path mPath;
};

} // namespace

std::vector<uint8_t> readStateFile(const std::filesystem::path& path)
{
  const std::string text = readInputFile(path, "state");
  const auto length = static_cast<int32_t>(text.size());
  std::vector<uint8_t> state(kLengthSize + text.size());
  std::memcpy(state.data(), &length, kLengthSize);
  std::memcpy(state.data() + kLengthSize, text.data(), text.size());
  return state;
}

void restoreState(HostSession& session, const std::vector<uint8_t>& state, const std::filesystem::path& path)
{
  if (!session.restoreState(state))
    throw UsageError("state " + path.string() + " is damaged or not a state of this plug-in; nothing was rendered");
}

OutputFile stateFile(HostSession& session, const std::filesystem::path& path)
{
  const std::vector<uint8_t> state = session.saveState();
  int32_t length = -1;
  if (state.size() >= kLengthSize)
    std::memcpy(&length, state.data(), kLengthSize);
  if (length < 0 || static_cast<size_t>(length) > state.size() - kLengthSize)
    throw HostError("the plug-in saved a state without its document");

  OutputFile file(path);
  file.write(state.data() + kLengthSize, static_cast<std::size_t>(length));
  return file;
}

void checkPreset(iplug::IHostedPlugin& scratch, const std::filesystem::path& path)
{
  std::string failure;
  const std::optional<iplug::FxpChunkPreset> preset =
    iplug::ReadFxpChunkPreset(path.string().c_str(), scratch.HostGetConfig().uniqueID, &failure);
  if (!preset)
    throw UsageError("preset " + path.string() + " cannot be read or is not a preset of this plug-in: " + failure);
  if (!scratch.HostSetState(preset->chunk.GetData(), preset->chunk.Size()))
    throw UsageError("preset " + path.string() + " holds a damaged state; nothing was rendered");
}

void loadPreset(HostSession& session, const std::filesystem::path& path)
{
  sendPathMessage(session, kMsgTagLoadPreset, path);
}

OutputFile presetFile(HostSession& session, const std::filesystem::path& path)
{
  const PrivateFolder folder(path);
  const std::filesystem::path saved = folder.path() / "preset.fxp";
  sendPathMessage(session, kMsgTagSavePreset, saved);
  std::string bytes;
  try
  {
    bytes = iplug::ReadInputFile(saved, iplug::InputSources::RegularFiles);
  }
  catch (const iplug::InputFileError&)
  {
    throw HostError("cannot write preset " + path.string() + ": the plug-in saved no preset");
  }
  OutputFile file(path);
  file.write(bytes.data(), bytes.size());
  return file;
}

} // namespace kl::host
