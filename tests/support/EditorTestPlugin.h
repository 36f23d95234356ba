/*
 * A headless plug-in for editor tests whose constructor installs three functions: a graphics maker
 * that logs "make", the editor view maker, and a layout function that logs "layout", creates a
 * counted Layout and attaches the knob, caption and button under their tags. The UI open and close
 * callbacks also append to mCalls. A test can therefore read the order of make, layout, open and
 * close. It can also see whether controls or a graphics context existed at each step. OnUIClose
 * drops the Layout, which mLayoutsAlive then shows.
 */
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/igraphics/IControls.h"
#include "platform/igraphics/IGraphics.h"
#include "platform/igraphics/IGraphicsEditorView.h"
#include "platform/iplug/IPlugHeadless.h"

namespace kl::test
{

// A small plug-in with an editor: a gain knob, a mode caption and a LOAD button that asks for a
// file, built by its layout function around a layout object freed when the editor closes.
class EditorTestPlugin : public iplug::IPlugHeadless
{
public:
  enum EParams
  {
    kGain,
    kMode,
    kNumParams
  };
  enum ETags
  {
    kTagGain = 1,
    kTagMode = 2,
    kTagLoad = 3,
  };

  // What the layout function makes; counts live instances.
  struct Layout
  {
    // The counter is only referenced, so it must outlive every Layout made with it.
    explicit Layout(std::atomic<int>& alive)
    : mAlive(alive)
    {
      ++mAlive;
    }
    ~Layout() { --mAlive; }
    std::atomic<int>& mAlive;
  };

  static iplug::Config makeConfig()
  {
    iplug::Config config;
    config.nParams = kNumParams;
    config.nPresets = 1;
    config.channelIOStr = "2-2";
    config.pluginName = "EditorTestPlugin";
    config.productName = "EditorTestPlugin";
    config.mfrName = "Tester";
    config.uniqueID = iplug::FourCC("EdTp");
    config.mfrID = iplug::FourCC("Test");
    config.plugDoesChunks = false;
    config.plugHasUI = true;
    return config;
  }

  EditorTestPlugin()
  : IPlugHeadless(iplug::InstanceInfo{}, makeConfig())
  {
    using namespace iplug::igraphics;
    // Gain runs from -30 to 15 dB, defaults to 0 and moves in steps of 0.1.
    GetParam(kGain)->InitGain("Gain", 0.0, -30.0, 15.0, 0.1);
    // An enum of three values starting at 0, labelled by the display texts below by index.
    GetParam(kMode)->InitEnum("Mode", 0, 3);
    GetParam(kMode)->SetDisplayText(0, "Normal");
    GetParam(kMode)->SetDisplayText(1, "Dual");
    GetParam(kMode)->SetDisplayText(2, "Triple");
    // A 1080 by 600 context at 60 frames per second and scale 1.
    mMakeGraphicsFunc = [this]() {
      mCalls.push_back("make");
      return MakeGraphics(*this, 1080, 600, 60, 1.f);
    };
    mMakeEditorViewFunc = MakeEditorView;
    mLayoutFunc = [this](IGraphics* g) {
      mCalls.push_back("layout");
      // Assigning replaces and destroys any earlier Layout, so a second layout run still leaves
      // one alive.
      mLayout = std::make_unique<Layout>(mLayoutsAlive);
      g->LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
      g->AttachPanelBackground(IColor(255, 30, 30, 40));
      g->AttachControl(new IVKnobControl(IRECT(100, 100, 200, 220), kGain, "Gain"), kTagGain);
      g->AttachControl(new ICaptionControl(IRECT(300, 100, 400, 130), kMode, IText(14), COLOR_WHITE), kTagMode);
      g->AttachControl(new IVButtonControl(IRECT(500, 100, 600, 140),
                                           [this](IControl* c) {
                                             // The prompt starts from a preset path. The file
                                             // string is recorded as it stands afterwards, so a
                                             // test can compare it with that starting path.
                                             WDL_String file("/old/preset.fxp");
                                             WDL_String folder;
                                             c->GetUI()->PromptForFile(file, folder, EFileAction::Open, "fxp");
                                             mChosenFiles.push_back(file.Get());
                                           },
                                           "LOAD"),
                       kTagLoad);
    };
  }

  // Closing here makes OnUIClose run while the logs and the Layout still exist.
  ~EditorTestPlugin() override { CloseEditor(); }

  void OnUIOpen() override
  {
    // Records whether the layout had already attached controls when the open callback fired.
    mCalls.push_back(GetUI() && GetUI()->NControls() > 0 ? "open with controls" : "open without controls");
    // Sends each parameter's plain value to the UI (false means not normalised) so controls show
    // the current state on open.
    for (int i = 0; i < NParams(); ++i)
      SendParameterValueFromDelegate(i, GetParam(i)->Value(), false);
  }
  void OnUIClose() override
  {
    // Records whether GetUI still returns a context when close is reported.
    mCalls.push_back(GetUI() ? "close with context" : "close after context");
    mLayout.reset();
  }
  void OnIdle() override { ++mIdleCalls; }

  std::vector<std::string> mCalls;
  std::vector<std::string> mChosenFiles;
  std::unique_ptr<Layout> mLayout;
  std::atomic<int> mLayoutsAlive{0};
  int mIdleCalls = 0;
};

} // namespace kl::test
