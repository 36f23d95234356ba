#include "controls/KVTabSwitchControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "KitControlHarness.h"
#include "vocabulary/Tags.h"

using namespace iplug::igraphics;

namespace
{
using namespace kl::test;

const IColor kTabColor(255, 127, 127, 127);
const IColor kPressedColor(255, 255, 205, 67);
const IVStyle kTabStyle = DEFAULT_STYLE.WithDrawShadows(false)
                            .WithDrawFrame(false)
                            .WithColor(EVColor::kFG, kTabColor)
                            .WithColor(EVColor::kPR, kPressedColor)
                            .WithColor(EVColor::kHL, COLOR_TRANSPARENT);
const IRECT kRow(0.f, 0.f, 400.f, 40.f);

// The centre of tab position p in the four-tab row.
float TabX(int p) { return 50.f + 100.f * p; }
constexpr float kTabY = 20.f;

std::vector<int32_t> OrderMessages(const RecordingDelegate& delegate, std::vector<int>* ctrlTags = nullptr)
{
  std::vector<int32_t> all;
  for (const auto& msg : delegate.mMessages)
  {
    if (msg.msgTag != kMsgTagModuleOrder)
      continue;
    EXPECT_EQ(msg.data.size(), 16u);
    int32_t order[4] = {};
    std::memcpy(order, msg.data.data(), std::min<size_t>(msg.data.size(), sizeof(order)));
    all.insert(all.end(), order, order + 4);
    if (ctrlTags)
      ctrlTags->push_back(msg.ctrlTag);
  }
  return all;
}

class ModuleTabs : public ::testing::Test
{
protected:
  ModuleTabs()
  {
    mTabs = mScene.attach(new KVTabSwitchControl(
      kRow, [this](IControl* c) { mSelections.push_back(c->GetValue()); },
      {"Equalizer", "Compressor", "Clipper", "Limiter"}, "", kTabStyle, EVShape::Rectangle, EDirection::Horizontal));
  }

  KitScene mScene;
  KVTabSwitchControl* mTabs = nullptr;
  std::vector<double> mSelections;
};
} // namespace

TEST_F(ModuleTabs, StartsInIdentityOrder)
{
  EXPECT_EQ(mTabs->mTabOrder, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ModuleTabs, ClickSelectsThroughTheBaseAndSendsNoOrder)
{
  mScene.click(TabX(2), kTabY);

  EXPECT_DOUBLE_EQ(mTabs->GetValue(), 2.0 / 3.0);
  EXPECT_EQ(mSelections, (std::vector<double>{2.0 / 3.0}));
  EXPECT_TRUE(mScene.mDelegate.mMessages.empty());
  EXPECT_EQ(mTabs->mTabOrder, (std::vector<int>{0, 1, 2, 3}));
}

// Each drop swaps two positions, selects the dropped-on one, runs the action (after the press's
// own run) and sends the whole order with control tag 0.
TEST_F(ModuleTabs, DropSwapsSelectsAndSendsTheOrder)
{
  struct Case
  {
    int from;
    int to;
    std::vector<int> order;
  };
  const Case cases[] = {
    {0, 3, {3, 1, 2, 0}},
    {0, 2, {2, 1, 0, 3}},
    {3, 1, {0, 3, 2, 1}},
    {1, 1, {0, 1, 2, 3}}, // onto itself: nothing moves, the order is still sent
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    KitScene scene;
    std::vector<double> selections;
    auto* tabs = scene.attach(new KVTabSwitchControl(
      kRow, [&](IControl* ctl) { selections.push_back(ctl->GetValue()); },
      {"Equalizer", "Compressor", "Clipper", "Limiter"}, "", kTabStyle, EVShape::Rectangle, EDirection::Horizontal));

    scene.drag(TabX(c.from), kTabY, TabX(c.to) + 10.f, kTabY + 5.f);

    std::vector<int> ctrlTags;
    EXPECT_EQ(OrderMessages(scene.mDelegate, &ctrlTags), std::vector<int32_t>(c.order.begin(), c.order.end()));
    EXPECT_EQ(ctrlTags, std::vector<int>{0});
    EXPECT_EQ(tabs->mTabOrder, c.order);
    const double target = c.to / 3.0;
    EXPECT_DOUBLE_EQ(tabs->GetValue(), target);
    EXPECT_EQ(selections, (std::vector<double>{c.from / 3.0, target}));
  }
}

// A release outside the row ends the drag where it is: nothing moves, nothing is sent, no lifted
// tab stays behind, and frames go quiet again; the next click only selects.
TEST_F(ModuleTabs, ReleaseOutsideEveryTabEndsTheDragWithoutAReorder)
{
  mScene.mGraphics.DrawAll();
  mScene.mGraphics.OnMouseDown(TabX(0), kTabY, IMouseMod(true));
  mScene.dragTo(TabX(0), kTabY, 200.f, 150.f);
  mScene.mGraphics.RenderFrame();
  mScene.mGraphics.OnMouseUp(200.f, 150.f, IMouseMod(true));
  mScene.mGraphics.RenderFrame();

  EXPECT_TRUE(mScene.mDelegate.mMessages.empty());
  EXPECT_EQ(mTabs->mTabOrder, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(mTabs->GetRECT(), kRow);
  EXPECT_GT(colorDistance(mScene.pixel(200.f - 40.f, 150.f - 15.f), kPressedColor), 100);
  mScene.mGraphics.OnMouseOver(300.f, 250.f, IMouseMod());
  mScene.mGraphics.RenderFrame();
  EXPECT_TRUE(mScene.mGraphics.GetDirtyRegion().Empty()) << "the window is still repainted at every frame";
  EXPECT_GT(colorDistance(mScene.pixel(300.f - 40.f, 250.f - 15.f), kPressedColor), 100) << "a ghost follows the mouse";

  mScene.click(TabX(2), kTabY);

  EXPECT_TRUE(mScene.mDelegate.mMessages.empty());
  EXPECT_EQ(mTabs->mTabOrder, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_DOUBLE_EQ(mTabs->GetValue(), 2.0 / 3.0);
}

// Each frame shows the lifted tab where the mouse is, with no copy left where it was.
TEST_F(ModuleTabs, DraggedTabFollowsTheMouseAndLeavesNoGhost)
{
  mScene.mGraphics.DrawAll();
  EXPECT_GT(colorDistance(mScene.pixel(200.f, 150.f), kTabColor), 100) << "nothing drawn below the row yet";

  mScene.mGraphics.OnMouseDown(TabX(1), kTabY, IMouseMod(true));
  mScene.mGraphics.RenderFrame();
  mScene.dragTo(TabX(1), kTabY, 200.f, 150.f);
  mScene.mGraphics.RenderFrame();

  // Position 1 was pressed, so the lifted copy shows the pressed colour under the mouse, and the
  // tab is still drawn at its old place.
  EXPECT_LE(colorDistance(mScene.pixel(200.f - 40.f, 150.f - 15.f), kPressedColor), 2);
  EXPECT_LE(colorDistance(mScene.pixel(TabX(1) - 40.f, 5.f), kPressedColor), 2);
  EXPECT_TRUE(mTabs->GetRECT().Contains(200.f, 150.f));

  mScene.mGraphics.OnMouseDrag(300.f, 250.f, 100.f, 100.f, IMouseMod(true));
  mScene.mGraphics.RenderFrame();
  EXPECT_LE(colorDistance(mScene.pixel(300.f - 40.f, 250.f - 15.f), kPressedColor), 2);
  EXPECT_GT(colorDistance(mScene.pixel(200.f - 40.f, 150.f - 15.f), kPressedColor), 100);

  mScene.mGraphics.OnMouseUp(TabX(3), kTabY, IMouseMod(true));
  mScene.mGraphics.RenderFrame();

  EXPECT_EQ(mTabs->GetRECT(), kRow);
  EXPECT_GT(colorDistance(mScene.pixel(300.f - 40.f, 250.f - 15.f), kPressedColor), 100);
}

// After a swap every position draws exactly as a row built in that order would.
TEST_F(ModuleTabs, LabelsFollowTheOrder)
{
  mScene.drag(TabX(0), kTabY, TabX(2), kTabY);
  mScene.mGraphics.DrawAll();

  KitScene reference;
  auto* ordered = reference.attach(new KVTabSwitchControl(kRow, nullptr, {"Clipper", "Compressor", "Equalizer", "Limiter"},
                                                          "", kTabStyle, EVShape::Rectangle, EDirection::Horizontal));
  ordered->SetValue(mTabs->GetValue());
  reference.mGraphics.DrawAll();

  int differing = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 400; ++x)
      differing += colorDistance(mScene.pixel(x, y), reference.pixel(x, y)) > 8;
  EXPECT_EQ(differing, 0);
}

// The plug-in's chain takes exactly four identifiers: other tab counts never send an order, and
// a drop with a single label selects position 0.
TEST(TabCounts, OnlyFourTabsSendAnOrderAndOneTabSelectsItself)
{
  struct Case
  {
    std::initializer_list<const char*> labels;
    float width;
  };
  const Case cases[] = {{{"Only"}, 100.f}, {{"A", "B", "C"}, 300.f}, {{"A", "B", "C", "D", "E"}, 500.f}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.labels.size());
    KitScene scene(600, 100);
    int actions = 0;
    auto* tabs = scene.attach(new KVTabSwitchControl(IRECT(0.f, 0.f, c.width, 40.f), [&](IControl*) { ++actions; },
                                                     c.labels, "", kTabStyle, EVShape::Rectangle,
                                                     EDirection::Horizontal));
    scene.drag(20.f, kTabY, 25.f, kTabY + 5.f);

    EXPECT_EQ(tabs->GetValue(), 0.0);
    EXPECT_EQ(actions, 2);
    EXPECT_TRUE(scene.mDelegate.mMessages.empty());
    scene.mGraphics.DrawAll();
  }
}

// Entries outside 0..n-1 (from a stored state or a message) name no label and no state flag.
TEST_F(ModuleTabs, OutOfRangeEntriesDrawWithoutALabel)
{
  // Pixels of the tab that differ from its fill: its label.
  auto labelPixels = [&](int p) {
    const IColor fill = mScene.pixel(100 * p + 4, 4);
    int count = 0;
    for (int y = 8; y < 32; ++y)
      for (int x = 100 * p + 8; x < 100 * p + 92; ++x)
        count += colorDistance(mScene.pixel(x, y), fill) > 60;
    return count;
  };

  mTabs->mTabOrder = {7, -3, 1, 2};
  mScene.mGraphics.DrawAll();

  EXPECT_EQ(labelPixels(0), 0);
  EXPECT_EQ(labelPixels(1), 0);
  EXPECT_GT(labelPixels(2), 0);

  mScene.drag(TabX(0), kTabY, TabX(2), kTabY);
  EXPECT_EQ(OrderMessages(mScene.mDelegate), (std::vector<int32_t>{1, -3, 7, 2}));
}

// The highlight sits on the tab under the mouse, also after a re-order.
TEST_F(ModuleTabs, HoverHighlightsThePositionUnderTheMouse)
{
  KitScene scene;
  const IColor highlight(255, 255, 0, 255);
  auto* tabs = scene.attach(new KVTabSwitchControl(kRow, nullptr, {"Equalizer", "Compressor", "Clipper", "Limiter"}, "",
                                                   kTabStyle.WithColor(EVColor::kHL, highlight), EVShape::Rectangle,
                                                   EDirection::Horizontal));
  scene.mGraphics.EnableMouseOver(true);
  auto highlighted = [&] {
    std::vector<int> positions;
    for (int p = 0; p < 4; ++p)
      if (colorDistance(scene.pixel(100.f * p + 4.f, 4.f), highlight) <= 2)
        positions.push_back(p);
    return positions;
  };

  scene.mGraphics.OnMouseOver(TabX(2), kTabY, IMouseMod());
  scene.mGraphics.DrawAll();
  EXPECT_EQ(highlighted(), std::vector<int>{2});

  scene.drag(TabX(0), kTabY, TabX(2), kTabY);
  ASSERT_EQ(tabs->mTabOrder, (std::vector<int>{2, 1, 0, 3}));
  scene.mGraphics.OnMouseOver(TabX(0), kTabY, IMouseMod());
  scene.mGraphics.DrawAll();
  EXPECT_EQ(highlighted(), std::vector<int>{0});
}
