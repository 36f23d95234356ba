#include "host/editor/HeadlessEditor.h"

#include "host/common/HostError.h"
#include "host/common/Interruption.h"
#include "host/editor/EditorScript.h"
#include "host/session/ChannelBuffers.h"
#include "platform/iplug/TemporaryFolder.h"

#include <cerrno>

namespace kl::host
{

namespace
{

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kTimerMs = HostSession::kTimerPeriodSeconds * 1000.0;

} // namespace

HeadlessEditor::HeadlessEditor(HostSession& session, StreamedInput& input, int blockSize)
  : mSession(session)
  , mInput(input)
  , mBlockSize(blockSize)
{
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

// The editor writes its picture to a path: the output's scratch file.
OutputFile& HeadlessEditor::drawPicture(ScratchOutput& picture)
{
  mSession.plugin().HostEditorSetClockMs(mClockMs);
  mSession.plugin().HostEditorRenderFrame();
  // The system tells why a write into the temporary folder failed; the editor alone tells nothing.
  errno = 0;
  if (!mSession.plugin().HostEditorWritePNG(picture.scratchPath().c_str()))
    throw HostError(iplug::CannotWrite(picture.named(), errno != 0 ? iplug::TemporaryFolderFailure(errno) : "the editor drew no picture"));
  return picture.take("the editor drew no picture");
}

} // namespace kl::host
