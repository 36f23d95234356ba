/*
 * Runs the plug-in's editor without a window, on a simulated clock in milliseconds. play()
 * advances the clock by the duration of the processed audio, and idle() advances it in timer
 * ticks. drawFramesUpTo() renders each 60-per-second frame that falls due along the way.
 * writePng() draws a last frame and renames the temporary file the constructor reserved over the
 * PNG.
 */
#include "host/HeadlessEditor.h"

#include "host/EditorScript.h"
#include "host/HostError.h"
#include "host/TemporaryFile.h"

#include <unistd.h>

namespace kl::host
{

namespace
{

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kTimerMs = HostSession::kTimerPeriodSeconds * 1000.0;

} // namespace

HeadlessEditor::HeadlessEditor(HostSession& session, LoopedInput& input, int blockSize, const std::filesystem::path& png)
  : mPng(png)
  , mSession(session)
  , mInput(input)
  , mBlockSize(blockSize)
{
  if (std::filesystem::is_directory(png))
    throw UsageError("cannot write " + png.string() + ": it is a folder");
  const TemporaryFile pending = createTemporaryBeside(png);
  // Only the path is kept. HostEditorWritePNG later writes to it by name.
  close(pending.descriptor);
  mPending = pending.path;
  if (!mSession.plugin().HostOpenEditor(false))
  {
    std::filesystem::remove(mPending);
    throw HostError("the plug-in's editor could not be opened");
  }
  // The first frame falls due one frame after the start, at about 16.7 ms.
  mNextFrameMs = kFrameMs;
}

HeadlessEditor::~HeadlessEditor()
{
  mSession.plugin().HostCloseEditor();
  std::error_code ignored;
  if (!mPending.empty())
    std::filesystem::remove(mPending, ignored);
}

void HeadlessEditor::play()
{
  std::vector<std::vector<double>> inputs(static_cast<size_t>(mInput.channels()), std::vector<double>(static_cast<size_t>(mBlockSize)));
  std::vector<std::vector<double>> outputs = inputs;
  std::vector<double*> inputPointers;
  std::vector<double*> outputPointers;
  for (size_t c = 0; c < inputs.size(); ++c)
  {
    inputPointers.push_back(inputs[c].data());
    outputPointers.push_back(outputs[c].data());
  }
  const double startMs = mClockMs;
  for (int64_t done = 0; done < mInput.frames();)
  {
    const auto frames = static_cast<int>(std::min<int64_t>(mBlockSize, mInput.frames() - done));
    mInput.next(inputPointers.data(), frames);
    mSession.process(inputPointers.data(), outputPointers.data(), frames);
    done += frames;
    // The clock follows the audio. At 48000 Hz with 512-frame blocks, the first block ends at 10.7
    // ms and draws nothing. The second ends at 21.3 ms and draws the frame due at 16.7 ms.
    drawFramesUpTo(startMs + 1000.0 * static_cast<double>(done) / mInput.sampleRate());
  }
}

void HeadlessEditor::idle(int ms)
{
  const double endMs = mClockMs + ms;
  for (double tickMs = mClockMs + kTimerMs; tickMs <= endMs; tickMs += kTimerMs)
  {
    drawFramesUpTo(tickMs);
    mSession.plugin().HostTimerTick();
  }
  drawFramesUpTo(endMs);
}

void HeadlessEditor::drawFramesUpTo(double clockMs)
{
  // Each due frame is drawn at its own time, then the clock moves on to the target. Advancing to
  // 40 ms from a due time of 16.7 ms draws frames at 16.7 and 33.3 ms and leaves the next one due
  // at 50 ms.
  for (; mNextFrameMs <= clockMs; mNextFrameMs += kFrameMs)
  {
    mClockMs = mNextFrameMs;
    drawFrame();
  }
  mClockMs = clockMs;
}

void HeadlessEditor::drawFrame()
{
  mSession.plugin().HostEditorSetClockMs(mClockMs);
  mSession.plugin().HostEditorRenderFrame();
}

void HeadlessEditor::run(const std::vector<EditorEvent>& events, const std::filesystem::path& eventsFile)
{
  // Each action takes one frame of the user's time; the frame drawn after it shows its effect.
  EditorScript script(mSession.plugin(), eventsFile.string(), [this](int ms) { idle(ms); },
                      [this] { drawFramesUpTo(mClockMs + kFrameMs); });
  script.play(events);
}

void HeadlessEditor::writePng()
{
  drawFrame();
  std::error_code error;
  if (mSession.plugin().HostEditorWritePNG(mPending.c_str()))
    std::filesystem::rename(mPending, mPng, error);
  else
    error = std::make_error_code(std::errc::io_error);
  if (error)
    throw HostError("cannot write " + mPng.string());
  // Cleared so the destructor skips removing a file that has been renamed into place.
  mPending.clear();
}

} // namespace kl::host
