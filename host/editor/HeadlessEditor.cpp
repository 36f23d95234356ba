#include "host/editor/HeadlessEditor.h"

#include "host/common/HostError.h"
#include "host/common/Interruption.h"
#include "host/editor/EditorScript.h"
#include "host/session/ChannelBuffers.h"
#include "platform/iplug/TemporaryFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <unistd.h>

namespace kl::host
{

namespace
{

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kTimerMs = HostSession::kTimerPeriodSeconds * 1000.0;

// Removed however the picture's reading ends; an empty path names nothing to remove.
struct ScratchFile
{
  ~ScratchFile()
  {
    std::error_code ignored;
    if (!path.empty())
      std::filesystem::remove(path, ignored);
  }

  std::string path;
};

} // namespace

HeadlessEditor::HeadlessEditor(HostSession& session, StreamedInput& input, int blockSize, const std::filesystem::path& png)
  : mPng(png)
  , mSession(session)
  , mInput(input)
  , mBlockSize(blockSize)
{
  mOutput = std::make_unique<OutputFile>(png);
  // What opening starts (an animation) runs on the editor's own clock from its zero.
  mSession.plugin().HostEditorSetClockMs(mClockMs);
  if (!mSession.plugin().HostOpenEditor(false))
    throw HostError("the plug-in's editor could not be opened");
  mNextFrameMs = kFrameMs;
}

HeadlessEditor::~HeadlessEditor()
{
  mSession.plugin().HostCloseEditor();
}

void HeadlessEditor::play()
{
  ChannelBuffers inputs(mInput.channels(), mBlockSize);
  ChannelBuffers outputs(mInput.channels(), mBlockSize);
  const double startMs = mClockMs;
  int64_t done = 0;
  while (const int frames = mInput.next(inputs.pointers(), mBlockSize))
  {
    throwIfInterrupted();
    mSession.process(inputs.pointers(), outputs.pointers(), frames);
    done += frames;
    drawFramesUpTo(startMs + 1000.0 * static_cast<double>(done) / mInput.sampleRate());
  }
}

void HeadlessEditor::idle(int ms)
{
  const double endMs = mClockMs + ms;
  for (double tickMs = mClockMs + kTimerMs; tickMs <= endMs; tickMs += kTimerMs)
  {
    throwIfInterrupted();
    drawFramesUpTo(tickMs);
    mSession.plugin().HostTimerTick();
  }
  drawFramesUpTo(endMs);
}

void HeadlessEditor::drawFramesUpTo(double clockMs)
{
  for (; mNextFrameMs <= clockMs; mNextFrameMs += kFrameMs)
  {
    mClockMs = mNextFrameMs;
    drawFrame();
  }
  mClockMs = clockMs;
}

// Only the last frame's picture is kept; the frames before it leave pixels only where it does not
// paint, so they are recorded.
void HeadlessEditor::drawFrame()
{
  mSession.plugin().HostEditorSetClockMs(mClockMs);
  mSession.plugin().HostEditorRecordFrame();
}

void HeadlessEditor::run(const std::vector<EditorEvent>& events, const std::filesystem::path& eventsFile)
{
  // Each action takes one frame of the user's time; the frame drawn after it shows its effect.
  EditorScript script(mSession.plugin(), eventsFile, [this](int ms) { idle(ms); },
                      [this] { drawFramesUpTo(mClockMs + kFrameMs); });
  script.play(events);
}

// The editor writes its picture to a path: a scratch file of ours, whose bytes then go into the
// output, wherever and whatever that is.
std::unique_ptr<OutputFile> HeadlessEditor::drawnPicture()
{
  mSession.plugin().HostEditorSetClockMs(mClockMs);
  mSession.plugin().HostEditorRenderFrame();
  ScratchFile scratch{(iplug::TemporaryFolder() / "kestrolumenfold-editor-XXXXXX").string()};
  const int fd = mkostemp(scratch.path.data(), O_CLOEXEC);
  if (fd < 0)
  {
    scratch.path.clear();
    throw HostError("cannot write " + mPng.string() + ": " + iplug::TemporaryFolderFailure(std::strerror(errno)));
  }
  close(fd);
  std::string bytes;
  if (mSession.plugin().HostEditorWritePNG(scratch.path.c_str()))
  {
    std::ifstream file(scratch.path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  if (bytes.empty())
    throw HostError("cannot write " + mPng.string() + ": " + iplug::TemporaryFolderFailure("the picture could not be drawn"));
  mOutput->write(bytes.data(), bytes.size());
  return std::move(mOutput);
}

} // namespace kl::host
