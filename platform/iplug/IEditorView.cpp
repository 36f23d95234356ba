/*
 * Holds the process-wide editor view factory; it stays null until set, and each set replaces the
 * previous one.
 */
#include "platform/iplug/IEditorView.h"

namespace iplug
{

namespace
{
EditorViewFactory gEditorViewFactory = nullptr;
}

void SetEditorViewFactory(EditorViewFactory factory)
{
  gEditorViewFactory = factory;
}

EditorViewFactory GetEditorViewFactory()
{
  return gEditorViewFactory;
}

} // namespace iplug
