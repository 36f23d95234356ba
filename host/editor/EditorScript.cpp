/*
 * Replays parsed editor events on a hosted plug-in by turning each one into the plug-in's
 * host-side mouse, key, menu and text-entry calls. While it exists, the script also acts as the
 * plug-in's file-prompt handler. play walks the events with mNext pointing past the current one,
 * so a file prompt raised during an action can consume the following prompt line. After each
 * action the afterAction callback runs, and idle lines hand their time to the idleMs callback.
 * Signals are checked between actions and inside drags and typing; an action the editor refuses
 * ends play with UsageError naming its line.
 */
#include "host/editor/EditorScript.h"

#include "host/common/HostError.h"
#include "host/common/Interruption.h"
#include "platform/igraphics/IGraphicsConstants.h"
#include "platform/iplug/MessageText.h"

#include <algorithm>
#include <cmath>

namespace kl::host
{

namespace
{

using iplug::IHostMouseEvent;
using iplug::igraphics::EKey;

// The keys a `key` line can name alone; any other text is typed.
struct NamedKey
{
  const char* name;
  EKey key;
};

// Matched on whole, case-sensitive text: "Return" presses Enter, while "return" is typed as six
// characters.
constexpr NamedKey kNamedKeys[] = {
  {"Return", EKey::Enter}, {"Escape", EKey::Escape}, {"BackSpace", EKey::Backspace}, {"Delete", EKey::Delete},
  {"Left", EKey::Left},    {"Right", EKey::Right},   {"Home", EKey::Home},           {"End", EKey::End},
  {"Ctrl+A", EKey::SelectAll},
};

} // namespace

EditorScript::EditorScript(iplug::IHostedPlugin& plugin, std::filesystem::path source, std::function<void(int)> idleMs,
                           std::function<void()> afterAction)
  : mPlugin(plugin)
  , mSource(std::move(source))
  , mIdleMs(std::move(idleMs))
  , mAfterAction(std::move(afterAction))
{
  // The registration lasts as long as this object does: the destructor clears it.
  mPlugin.HostEditorSetFilePrompt(this);
}

EditorScript::~EditorScript()
{
  mPlugin.HostEditorSetFilePrompt(nullptr);
}

void EditorScript::play(const std::vector<EditorEvent>& events)
{
  // mEvents is set only during play, so AnswerFilePrompt cancels any prompt that comes outside it.
  mEvents = &events;
  for (mNext = 0; mNext < events.size();)
  {
    throwIfInterrupted();
    // mNext is incremented before apply, so it already names the line after this action, the one a
    // file prompt may take.
    const EditorEvent& event = events[mNext++];
    apply(event);
    mAfterAction();
  }
  mEvents = nullptr;
}

void EditorScript::apply(const EditorEvent& event)
{
  using Kind = EditorEvent::Kind;
  switch (event.kind)
  {
  case Kind::Click:
  case Kind::RightClick:
  {
    const bool right = event.kind == Kind::RightClick;
    mouse(IHostMouseEvent::kMove, event.x, event.y);
    // Moving first puts the pointer where the press lands, as a hand's would.
    mouse(IHostMouseEvent::kDown, event.x, event.y, right);
    mouse(IHostMouseEvent::kUp, event.x, event.y, right);
    break;
  }
  case Kind::DoubleClick:
    mouse(IHostMouseEvent::kMove, event.x, event.y);
    // The second press reaches the editor as kDoubleClick, followed by its own release.
    mouse(IHostMouseEvent::kDown, event.x, event.y);
    mouse(IHostMouseEvent::kUp, event.x, event.y);
    mouse(IHostMouseEvent::kDoubleClick, event.x, event.y);
    mouse(IHostMouseEvent::kUp, event.x, event.y);
    break;
  case Kind::Drag:
    drag(event);
    break;
  case Kind::Wheel:
    mouse(IHostMouseEvent::kMove, event.x, event.y);
    mouse(IHostMouseEvent::kWheel, event.x, event.y, false, 0.f, 0.f, event.delta);
    break;
  case Kind::Key:
    type(event);
    break;
  case Kind::Idle:
    mIdleMs(event.number);
    break;
  case Kind::Menu:
    if (!mPlugin.HostEditorChooseMenuItem(event.number))
      fail(event, "no pop-up menu is open, or its item " + std::to_string(event.number) + " cannot be chosen");
    break;
  case Kind::Prompt:
    answerTextEntry(event);
    break;
  }
}

void EditorScript::mouse(IHostMouseEvent::EType type, float x, float y, bool right, float dX, float dY, float wheel)
{
  IHostMouseEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.dX = dX;
  e.dY = dY;
  e.wheel = wheel;
  // Move and wheel events carry no button; the others carry the left button unless right is set.
  const bool button = type == IHostMouseEvent::kDown || type == IHostMouseEvent::kUp || type == IHostMouseEvent::kDrag ||
                      type == IHostMouseEvent::kDoubleClick;
  e.left = button && !right;
  e.right = button && right;
  mPlugin.HostEditorMouseEvent(e);
  // The position is remembered so that each drag step can give its offset from the one before.
  mPointerX = x;
  mPointerY = y;
}

void EditorScript::drag(const EditorEvent& event)
{
  mouse(IHostMouseEvent::kMove, event.x, event.y);
  mouse(IHostMouseEvent::kDown, event.x, event.y);
  const float dx = event.toX - event.x;
  const float dy = event.toY - event.y;
  // For example, a 10-pixel drag takes ceil(10 / 4) = 3 steps of about 3.33 px, and a zero-length
  // drag still makes one step.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) / kDragStep)));
  for (int i = 1; i <= steps; ++i)
  {
    throwIfInterrupted();
    const float x = event.x + dx * static_cast<float>(i) / static_cast<float>(steps);
    const float y = event.y + dy * static_cast<float>(i) / static_cast<float>(steps);
    // dX and dY are the offset from the previous step; the first step's offset is from the press
    // point.
    mouse(IHostMouseEvent::kDrag, x, y, false, x - mPointerX, y - mPointerY);
  }
  mouse(IHostMouseEvent::kUp, event.toX, event.toY);
}

void EditorScript::type(const EditorEvent& event)
{
  for (const NamedKey& named : kNamedKeys)
    if (event.text == named.name)
    {
      if (!mPlugin.HostEditorKey(static_cast<int>(named.key), nullptr))
        fail(event, "nothing open takes the key " + event.text);
      return;
    }
  for (size_t i = 0; i < event.text.size();)
  {
    throwIfInterrupted();
    // At least one byte is taken so that the loop always advances; a multi-byte character such as
    // "é" is sent as one key carrying its bytes.
    const size_t length = std::max<size_t>(1, iplug::Utf8SequenceLength(event.text, i));
    const std::string character = event.text.substr(i, length);
    if (!mPlugin.HostEditorKey(static_cast<int>(EKey::Char), character.c_str()))
      fail(event, "no text entry is open to type into");
    i += length;
  }
}

void EditorScript::answerTextEntry(const EditorEvent& event)
{
  // Without text, the entry is cancelled with Escape rather than answered.
  const bool answered = event.text.empty() ? mPlugin.HostEditorKey(static_cast<int>(EKey::Escape), nullptr)
                                           : mPlugin.HostEditorAnswerTextEntry(event.text.c_str());
  if (!answered)
    fail(event, "no text entry or file prompt is open to answer");
}

bool EditorScript::AnswerFilePrompt(bool, const char*, const char*, std::string& chosen)
{
  // Stopped: the prompt is cancelled, and the script ends after the action that opened it.
  if (receivedSignal() != 0 || !mEvents || mNext >= mEvents->size() || (*mEvents)[mNext].kind != EditorEvent::Kind::Prompt)
    return false;
  // Taking the prompt line moves mNext past it, so play does not apply it again; an empty text
  // chooses nothing and cancels.
  chosen = (*mEvents)[mNext++].text;
  return !chosen.empty();
}

void EditorScript::fail(const EditorEvent& event, const std::string& why) const
{
  // The message is prefixed with the line's place and the excerpt that parsing stored.
  throw UsageError(iplug::LineForMessage(mSource, event.line) + ": " + event.source + ": " + why);
}

} // namespace kl::host
