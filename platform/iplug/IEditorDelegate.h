#pragma once

#include "platform/iplug/IPlugConstants.h"

namespace iplug
{

class IParam;

namespace igraphics
{
class IGraphics;
}

// What the editor's controls may ask of the plug-in, all on the user-interface thread.
// The defaults do nothing, so a bare delegate can stand behind controls in tests.
class IEditorDelegate
{
public:
  virtual ~IEditorDelegate() = default;

  // Null for an index out of range (and for kNoParameter).
  virtual IParam* GetParam(int paramIdx);
  // An edit in the editor, normalised 0..1.
  virtual void SendParameterValueFromUI(int paramIdx, double normalizedValue);
  // A gesture on a parameter begins / ends (press and release of the control).
  virtual void BeginInformHostOfParamChangeFromUI(int paramIdx);
  virtual void EndInformHostOfParamChangeFromUI(int paramIdx);
  // Delivered synchronously; the data is not copied.
  virtual void SendArbitraryMsgFromUI(int msgTag, int ctrlTag = kNoTag, int dataSize = 0, const void* data = nullptr);
  // Pushes a value into the open editor's controls linked to the parameter (all but the one
  // the mouse holds); nothing without an editor, as here: the plug-in base has one.
  virtual void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized);
  // The open editor's graphics context, or null.
  virtual igraphics::IGraphics* GetUI() { return nullptr; }
};

} // namespace iplug
