/*
 * Draws a row or column of tabs, one per state, and sets the value to the tab clicked. Both public
 * constructors pass to a private one that takes the state count from the option list. OnInit may
 * change that count to the parameter's, then resizes mButtons and lays them out through OnResize,
 * which splits the widget rectangle into equal slices. Hover is tracked per tab in
 * mMouseOverButton, and DrawButton rounds only the outer corners of the end tabs.
 */
#include "platform/igraphics/IVTabSwitchControl.h"

#include "platform/igraphics/IGraphics.h"

namespace iplug::igraphics
{

IVTabSwitchControl::IVTabSwitchControl(const IRECT& bounds, int paramIdx, std::initializer_list<const char*> options,
                                       const char* label, const IVStyle& style, EVShape shape, EDirection direction)
: IVTabSwitchControl(bounds, paramIdx, nullptr, options, label, style, shape, direction)
{
}

IVTabSwitchControl::IVTabSwitchControl(const IRECT& bounds, IActionFunction actionFunc,
                                       std::initializer_list<const char*> options, const char* label,
                                       const IVStyle& style, EVShape shape, EDirection direction)
: IVTabSwitchControl(bounds, kNoParameter, std::move(actionFunc), options, label, style, shape, direction)
{
}

IVTabSwitchControl::IVTabSwitchControl(const IRECT& bounds, int paramIdx, IActionFunction actionFunc,
                                       std::initializer_list<const char*> options, const char* label,
                                       const IVStyle& style, EVShape shape, EDirection direction)
: ISwitchControlBase(bounds, paramIdx, std::move(actionFunc), static_cast<int>(options.size()))
, IVectorBase(style, false, true)
, mDirection(direction)
{
  AttachIControl(this, label);
  mShape = shape;
  for (const char* option : options)
    mTabLabels.emplace_back(option ? option : "");
  // Sized here so the button list matches the state count even before OnInit; OnResize fills in
  // the rectangles.
  mButtons.resize(static_cast<std::size_t>(mNumStates));
}

const char* IVTabSwitchControl::GetTabLabel(int idx) const
{
  if (idx < 0 || idx >= static_cast<int>(mTabLabels.size()))
    return nullptr;
  return mTabLabels[static_cast<std::size_t>(idx)].c_str();
}

void IVTabSwitchControl::OnInit()
{
  ISwitchControlBase::OnInit();
  // The parameter may give more states than there are options. The extra tabs get rectangles, but
  // GetTabLabel returns null for them, so they draw no text.
  mButtons.resize(static_cast<std::size_t>(mNumStates));
  OnResize();
}

void IVTabSwitchControl::OnResize()
{
  MakeRects(mRECT);
  const int n = static_cast<int>(mButtons.size());
  for (int i = 0; i < n; ++i)
    mButtons[static_cast<std::size_t>(i)] = mDirection == EDirection::Horizontal
                                               ? mWidgetBounds.SubRectHorizontal(n, i)
                                               : mWidgetBounds.SubRectVertical(n, i);
}

int IVTabSwitchControl::GetButtonForPoint(float x, float y) const
{
  // Scans in order, so a point on an edge that two slices share goes to the lower index.
  for (std::size_t i = 0; i < mButtons.size(); ++i)
    if (mButtons[i].Contains(x, y))
      return static_cast<int>(i);
  return -1;
}

void IVTabSwitchControl::OnMouseDown(float x, float y, const IMouseMod&)
{
  const int idx = GetButtonForPoint(x, y);
  // Clicks between tabs or on a disabled tab change nothing.
  if (idx < 0 || GetStateDisabled(idx))
    return;
  // Tab i of n maps to i / (n - 1). With 4 tabs, tab 2 gives 0.667, which GetSelectedIdx reads
  // back as int(0.667 * 3 + 0.5) = 2.
  SetValue(mNumStates > 1 ? static_cast<double>(idx) / (mNumStates - 1) : 0.0);
  SetDirty(true);
}

void IVTabSwitchControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  const int previous = mMouseOverButton;
  mMouseOverButton = GetButtonForPoint(x, y);
  IControl::OnMouseOver(x, y, mod);
  // Redraws only when the hovered tab changes, not on every mouse move.
  if (previous != mMouseOverButton)
    SetDirty(false);
}

void IVTabSwitchControl::OnMouseOut()
{
  mMouseOverButton = -1;
  IControl::OnMouseOut();
}

void IVTabSwitchControl::Draw(IGraphics& g)
{
  DrawBackground(g, mRECT);
  DrawWidget(g);
  DrawLabel(g);
}

void IVTabSwitchControl::DrawWidget(IGraphics& g)
{
  const int n = static_cast<int>(mButtons.size());
  const int selected = GetSelectedIdx();
  for (int i = 0; i < n; ++i)
  {
    const ETabSegment segment = i == 0 ? ETabSegment::Start : (i == n - 1 ? ETabSegment::End : ETabSegment::Mid);
    const IRECT& r = mButtons[static_cast<std::size_t>(i)];
    const bool disabled = GetStateDisabled(i);
    DrawButton(g, r, i == selected, i == mMouseOverButton, segment, disabled);
    const char* label = GetTabLabel(i);
    if (label && *label)
    {
      IBlend blend = mBlend;
      if (disabled)
        blend.mWeight *= GRAYED_ALPHA;
      g.DrawText(GetTabText(), label, r, &blend);
    }
  }
}

void IVTabSwitchControl::DrawButton(IGraphics& g, const IRECT& r, bool pressed, bool mouseOver,
                                    ETabSegment segment, bool disabled)
{
  IBlend blend = mBlend;
  if (disabled)
    blend.mWeight *= GRAYED_ALPHA;
  const float radius = GetRoundedCornerRadius(r);
  const bool horizontal = mDirection == EDirection::Horizontal;
  // A single tab is both first and last, so all its corners round.
  const bool leading = segment == ETabSegment::Start || mButtons.size() == 1;
  const bool trailing = segment == ETabSegment::End || mButtons.size() == 1;
  // Corner radii clockwise from top-left.
  const float tl = leading ? radius : 0.f;
  // In a row, the last tab owns the right-hand corners. In a column, the first tab owns both top
  // corners and the last tab both bottom ones. With three tabs in a row, tab 0 rounds tl and bl,
  // tab 2 rounds tr and br, and the middle tab none.
  const float tr = (horizontal ? trailing : leading) ? radius : 0.f;
  const float br = trailing ? radius : 0.f;
  const float bl = (horizontal ? leading : trailing) ? radius : 0.f;
  // Traces the outline clockwise from the top edge. A corner with radius 0 becomes a zero-size arc
  // at the corner point, which gives a square corner.
  const auto path = [&](const IRECT& b) {
    g.PathClear();
    g.PathMoveTo(b.L + tl, b.T);
    g.PathArc(b.R - tr, b.T + tr, tr, 0.f, 90.f);
    g.PathArc(b.R - br, b.B - br, br, 90.f, 180.f);
    g.PathArc(b.L + bl, b.B - bl, bl, 180.f, 270.f);
    g.PathArc(b.L + tl, b.T + tl, tl, 270.f, 360.f);
    g.PathClose();
  };
  if (!pressed && mStyle.drawShadows)
  {
    // Only tabs that are not pressed cast the offset shadow.
    path(r.GetTranslated(mStyle.shadowOffset, mStyle.shadowOffset));
    g.PathFill(GetColor(EVColor::kSH), IFillOptions(), &blend);
  }
  path(r);
  // IFillOptions(true) keeps the path after filling, so the hover fill and the frame stroke reuse
  // the same outline.
  g.PathFill(GetColor(pressed ? EVColor::kPR : EVColor::kFG), IFillOptions(true), &blend);
  if (mouseOver)
    g.PathFill(GetColor(EVColor::kHL), IFillOptions(true), &blend);
  if (mStyle.drawFrame && mStyle.frameThickness > 0.f)
    g.PathStroke(GetColor(EVColor::kFR), mStyle.frameThickness, IStrokeOptions(), &blend);
  g.PathClear();
}

} // namespace iplug::igraphics
