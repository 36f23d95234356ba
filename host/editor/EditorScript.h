#pragma once

#include "host/editor/EditorEvents.h"
#include "platform/iplug/IHostedPlugin.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kl::host
{

// Plays an events file on an open editor as a user's hand would: the pointer moves to where it
// acts, drags move in steps of at most kDragStep pixels, a double-click is two presses. Each action
// reaches the editor through the same entry points as the window's events.
//
// A file prompt opened by an action is answered by the `prompt` line that follows it (no text
// cancels); without one it is cancelled. Throws UsageError naming the line of an action that
// finds nothing to act on (no menu open, no text entry to type into), and Interrupted when a
// signal stops the command (between actions, and within a drag's steps or typed text).
class EditorScript : private iplug::IHostFilePrompt
{
public:
  static constexpr float kDragStep = 4.f;

  // idleMs lets the given milliseconds of user-interface time pass (timer ticks and frames);
  // afterAction draws the frame that follows an action.
  EditorScript(iplug::IHostedPlugin& plugin, std::filesystem::path source, std::function<void(int)> idleMs,
               std::function<void()> afterAction);
  ~EditorScript() override;
  EditorScript(const EditorScript&) = delete;
  EditorScript& operator=(const EditorScript&) = delete;

  void play(const std::vector<EditorEvent>& events);

private:
  bool AnswerFilePrompt(bool save, const char* extension, const char* proposal, std::string& chosen) override;

  void apply(const EditorEvent& event);
  void mouse(iplug::IHostMouseEvent::EType type, float x, float y, bool right = false, float dX = 0.f, float dY = 0.f,
             float wheel = 0.f);
  void drag(const EditorEvent& event);
  void type(const EditorEvent& event);
  void answerTextEntry(const EditorEvent& event);
  [[noreturn]] void fail(const EditorEvent& event, const std::string& why) const;

  iplug::IHostedPlugin& mPlugin;
  std::filesystem::path mSource;
  std::function<void(int)> mIdleMs;
  std::function<void()> mAfterAction;
  const std::vector<EditorEvent>* mEvents = nullptr;
  size_t mNext = 0; // the event after the one being applied
  float mPointerX = 0.f;
  float mPointerY = 0.f;
};

} // namespace kl::host
