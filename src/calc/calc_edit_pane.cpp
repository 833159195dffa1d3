// The calculator's expression pane: the tokens laid out as notation on wrapped lines, the
// caret and the selection with its moving end, hit testing, scrolling, the special keys,
// the mouse and the editor's timer tick. The caret is drawn by each redraw of the pane and
// blinks by redrawing it, never by inverting pixels in place.
#include <algorithm>

#include "calc/calc_edit.h"
#include "calc/calc_edit_internal.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_calc.h"
#include "porvane/os/os_mfs.h"

namespace {

// Each blink phase lasts this long, so a full on and off cycle takes a second.
constexpr int32_t kBlinkMilliseconds = 500;
// Least time between two sums of the parents' change counters while the preview is fresh.
constexpr int32_t kRecheckMilliseconds = 500;
// A press released within this time counts as a click and may start a double click; one held
// longer becomes a drag.
constexpr int32_t kHoldMilliseconds = 250;
constexpr int32_t kDoubleClickMilliseconds = 500;
// Largest distance, on each axis separately, between two clicks that still pair as a double click.
constexpr int32_t kDoubleClickSlop = 4;
constexpr int32_t kMargin = 2;

CalcEditSession& S() { return gCalcEditSession; }

int32_t PaneHeight() { return S().paneRect.bottom - S().paneRect.top; }

// A token without notation takes no room, so its left and right edges coincide and the caret
// passes it without moving on the line.
int32_t WidthOf(const CalcEditToken& t) { return t.node ? MFS_Node(t.node)->metrics.width : 0; }

// The end that Shift with an arrow, Home or End moves, and the one kept in view. The opposite end
// is the anchor.
int32_t MovingEnd() { return S().movingEndIsEnd ? S().selEnd : S().selStart; }

bool IsCaret() { return S().selStart == S().selEnd; }

// Builds missing nodes, measures them and places every token on its line.
void Layout(MFSDrawContext* context) {
  // Fills in each token's line, x and y, which hit testing, scrolling and the caret read later.
  // They are therefore stale between a change of the tokens and the next draw.
  CalcEditSession& s = S();
  CalcEditToken* t = CalcEdit_Tokens();
  const int32_t start = s.paneRect.left + kMargin;
  // A line is never made taller than the pane's inner height, so at least one line fits. With a
  // pane height of 100 the limit is 96, and a line height of 20 then gives 4 visible lines.
  const int32_t limit = std::max(PaneHeight() - 2 * kMargin, 1);
  int32_t pen = start;
  int32_t line = 0;
  for (int32_t i = 0; i < s.tokenCount; i++) {
    if (!t[i].node) t[i].node = TokenToMfsNode(t[i].token);
    if (t[i].node) {
      MFS_EnsureMeasured(t[i].node, context);
      const MFSMetrics& m = MFS_Node(t[i].node)->metrics;
      // The line height and ascent only grow here, so deleting a tall token does not make the
      // lines jump back to a smaller height.
      s.lineHeight = std::max(s.lineHeight, std::min(m.ascent + m.descent + 2, limit));
      s.maxAscent = std::max(s.maxAscent, m.ascent);
    }
    const int32_t width = WidthOf(t[i]);
    // The test on pen keeps a token wider than the pane on its own line instead of leaving an
    // empty line before it. With a pane from 0 to 100, a token 18 wide at 80 wraps, since 98
    // reaches the right limit of 98.
    if (pen > start && pen + width >= s.paneRect.right - kMargin) {
      pen = start;
      line++;
    }
    t[i].line = line;
    t[i].x = static_cast<int16_t>(std::clamp(pen, -32768, 32767));
    pen += width;
  }
  s.lineHeight = std::max(s.lineHeight, 1);
  // The line height may have grown on the way: every token's top follows the final one.
  for (int32_t i = 0; i < s.tokenCount; i++)
    t[i].y = static_cast<int16_t>(std::clamp(t[i].line * s.lineHeight + kMargin, -32768, 32767));
  s.visibleLines = std::max(limit / s.lineHeight, 1);
}

int32_t LineOfIndex(int32_t index) {
  const CalcEditSession& s = S();
  if (s.tokenCount == 0 || index <= 0) return 0;
  return CalcEdit_Tokens()[std::min(index, s.tokenCount - 1)].line;
}

void RenderPass(MFSDrawContext* context, auto&& draw) {
  // The pass draws through a copy, so pen or style changes made in it do not reach the caller's
  // context. Begin and end must stay paired around the drawing.
  MFSDrawContext pass = *context;
  MFS_OS_BeginRendering(&pass);
  draw(&pass);
  MFS_OS_EndRendering(&pass);
}

void StartCaret() {
  CalcEditSession& s = S();
  // Restarting the deadline together with the flag keeps a caret that has just moved visible for a
  // whole blink phase.
  s.caretShown = 1;
  OS_Ticks_SetDeadline(&s.caretBlinkDeadline, kBlinkMilliseconds);
}

void HideCaret() {
  // A zero deadline means no blinking: the timer leaves the caret alone, and the next draw that
  // finds a caret starts it again, shown.
  S().caretBlinkDeadline = 0;
  S().caretShown = 0;
}

void Redraw(MFSDrawContext* context) {
  if (context) CalcEdit_DrawExpression(context, nullptr);
}

// The moving end goes to the index; the other end stays.
void MoveMovingEnd(int32_t index, MFSDrawContext* context) {
  if (S().movingEndIsEnd)
    CalcEdit_SetSelection(S().selStart, index, context);
  else
    CalcEdit_SetSelection(index, S().selEnd, context);
}

void MoveCaret(int32_t index, MFSDrawContext* context) {
  S().movingEndIsEnd = 1;
  CalcEdit_SetSelection(index, index, context);
}

void VerticalMove(int32_t step, int extend, MFSDrawContext* context) {
  // Walks a probe point up or down in small steps until hit testing gives another caret index. The
  // probe's x never changes, so a run of Up and Down keys keeps its column even across shorter
  // lines. Every other edit, key or mouse operation here clears verticalMoveActive to end the run.
  CalcEditSession& s = S();
  INT_Point probe{};
  int32_t start = 0;
  int32_t side = 0;
  if (s.verticalMoveActive) {
    // Continuing from the stored probe rather than the caret is what preserves the column, because
    // the caret may have landed to the left or right of it.
    probe = INT_Point{s.verticalMovePoint[0], s.verticalMovePoint[1]};
    start = s.verticalMoveIndex;
  } else {
    CalcEdit_ComputeCaretPosition(MovingEnd());
    probe = INT_Point{s.caretRect[0], static_cast<INT_Coord>((s.caretRect[1] + s.caretRect[3]) / 2)};
    start = CalcEdit_FindCaretClosestToPoint(probe, &side);
  }
  int32_t target = start;
  bool found = false;
  for (;;) {
    probe.y = static_cast<INT_Coord>(probe.y + step);
    if (probe.y < s.paneRect.top || probe.y >= s.paneRect.bottom) break;
    target = CalcEdit_FindCaretClosestToPoint(probe, &side);
    if (target != start) {
      found = true;
      break;
    }
  }
  // The probe left the pane without reaching another index: Up then goes to the start of the
  // expression and Down to its end.
  if (!found) target = step < 0 ? 0 : s.tokenCount;
  if (target == start && !extend) {
    CalcEdit_ComputeCaretPosition(MovingEnd());
    s.verticalMovePoint[0] = s.caretRect[0];
    s.verticalMovePoint[1] = static_cast<int16_t>((s.caretRect[1] + s.caretRect[3]) / 2);
    return;
  }
  if (extend)
    MoveMovingEnd(target, context);
  else
    MoveCaret(target, context);
  // The state is stored after the selection has changed, so the next key resumes from the index
  // and point reached here.
  s.verticalMoveIndex = target;
  s.verticalMovePoint[0] = probe.x;
  s.verticalMovePoint[1] = probe.y;
  s.verticalMoveActive = 1;
}

// The press point selects: the caret alone, or with extend from the anchor.
void TrackTo(INT_Point point, int extend, int32_t* side, MFSDrawContext* context) {
  CalcEditSession& s = S();
  const int32_t index = CalcEdit_FindCaretClosestToPoint(point, side);
  if (!extend) {
    MoveCaret(index, context);
    return;
  }
  // The anchor is read before the selection changes. With the anchor at 5 and a drag to 2,
  // CalcEdit_SetSelection swaps the ends to 2 and 5 and flips movingEndIsEnd, so the next call
  // finds the anchor at selEnd, still 5.
  const bool anchorIsStart = s.movingEndIsEnd != 0;
  const int32_t anchor = anchorIsStart ? s.selStart : s.selEnd;
  s.movingEndIsEnd = anchorIsStart ? 1 : 0;
  if (anchorIsStart)
    CalcEdit_SetSelection(anchor, index, context);
  else
    CalcEdit_SetSelection(index, anchor, context);
}

// Relies on the order of the user input members: those up to the decimal point form a number.
bool IsNumberPart(CalcToken t) { return Calc_TokenFamily(t) == userInput_Token && Calc_TokenMember(t) <= decimalPoint_Token; }

}  // namespace

void CalcEdit_SetSelection(int32_t start, int32_t end, MFSDrawContext* context) {
  CalcEditSession& s = S();
  // Crossing the anchor swaps the ends, and the flag flips with them so that the moving end stays
  // the one the user is moving.
  if (end < start) {
    std::swap(start, end);
    s.movingEndIsEnd = !s.movingEndIsEnd;
  }
  // Callers pass selStart - 1 or selEnd + 1 without checking the bounds; this clamp stops them at
  // either end of the expression.
  start = std::clamp(start, 0, s.tokenCount);
  end = std::clamp(end, 0, s.tokenCount);
  // An unchanged selection causes no redraw and leaves the blink phase alone. A caller that
  // changed something else must redraw itself.
  if (start == s.selStart && end == s.selEnd) return;
  if (IsCaret()) HideCaret();
  s.selStart = start;
  s.selEnd = end;
  if (IsCaret()) {
    // Scrolling comes first because the caret's top depends on firstVisibleLine. Both use the
    // positions of the last layout.
    CalcEdit_ScrollToShow(start);
    CalcEdit_ComputeCaretPosition(start);
    StartCaret();
  }
  Redraw(context);
}

int CalcEdit_ScrollToShow(int32_t index) {
  CalcEditSession& s = S();
  const int32_t line = index >= s.tokenCount ? LineOfIndex(s.tokenCount - 1) : LineOfIndex(index);
  const int32_t lastLine = LineOfIndex(s.tokenCount - 1);
  int32_t first = s.firstVisibleLine;
  bool moved = false;
  if (line < first) {
    first = line;
    moved = true;
  } else if (line >= first + s.visibleLines) {
    first = line - s.visibleLines + 1;
    moved = true;
  }
  // Leaves no blank lines below the last one when the text could fill the pane, as after a
  // deletion, and goes back to 0 when all lines fit.
  first = std::max(std::min(first, lastLine - s.visibleLines + 1), 0);
  s.firstVisibleLine = first;
  return moved;
}

void CalcEdit_ComputeCaretPosition(int32_t index) {
  CalcEditSession& s = S();
  int32_t x = s.paneRect.left + kMargin;
  int32_t y = kMargin;
  if (s.tokenCount == 0) {
    Porvane_Assert(s.firstVisibleLine == 0, 1, "ComputeCaretPosition found caret not visible.");
  } else {
    Porvane_Assert(index >= 0 && index <= s.tokenCount, 1, "ComputeCaretPosition called for an invalid position.");
    index = std::clamp(index, 0, s.tokenCount);
    const CalcEditToken* t = CalcEdit_Tokens();
    // At a wrap the index is shown before the first token of the new line, not after the last
    // token of the old one. Only the index past the end uses a token's right edge.
    if (index < s.tokenCount) {
      x = t[index].x;
      y = t[index].y;
    } else {
      x = t[index - 1].x + WidthOf(t[index - 1]);
      y = t[index - 1].y;
    }
  }
  const int32_t top = s.paneRect.top + y - s.firstVisibleLine * s.lineHeight;
  const auto c = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
  s.caretRect[0] = c(x);
  s.caretRect[1] = c(top);
  s.caretRect[2] = c(x);
  s.caretRect[3] = c(top + s.lineHeight);
}

int32_t CalcEdit_FindCaretClosestToPoint(INT_Point point, int32_t* side) {
  const CalcEditSession& s = S();
  *side = 1;
  const int32_t dividend = point.y - s.paneRect.top + s.firstVisibleLine * s.lineHeight - kMargin;
  if (dividend < 0) return 0;
  const int32_t line = dividend / std::max(s.lineHeight, 1);
  const CalcEditToken* t = CalcEdit_Tokens();
  for (int32_t i = 0; i < s.tokenCount; i++) {
    if (t[i].node && MFS_Node(t[i].node)->metricsState != kMFSMetricsClean)
      Porvane_Assert(0, 1, "CalcEdit: FindCaretClosestToPoint called for an unclean node");
    const int32_t width = WidthOf(t[i]);
    if (t[i].line > line || (t[i].line == line && point.x < t[i].x + width)) {
      // The nearer edge wins and a tie goes to the left one. For a token at x 10 that is 20 wide,
      // a point at 20 gives the index before it and one at 21 the index after it.
      if (point.x < t[i].x || t[i].x + width - point.x >= point.x - t[i].x) return i;
      *side = 0;
      return i + 1;
    }
  }
  // Past the last token side stays 1, and CalcEdit_ComputeExtendedSelectionAroundCaret clamps that
  // to the last token, so a double click there still selects something.
  return s.tokenCount;
}

void CalcEdit_DrawExpression(MFSDrawContext* context, const INT_Rect* paneRect) {
  CalcEditSession& s = S();
  // The pane is remembered even when nothing can be drawn, so later redraws that pass no rectangle
  // use it.
  if (paneRect) s.paneRect = *paneRect;
  if (!s.active || !context) return;
  const INT_Rect pane = s.paneRect;
  RenderPass(context, [&pane](MFSDrawContext* c) { MFS_OS_EraseRect(c, &pane); });
  // Layout must precede scrolling, which reads the lines it assigns, and scrolling must precede
  // drawing, which reads firstVisibleLine.
  Layout(context);
  CalcEdit_ScrollToShow(MovingEnd());
  const CalcEditToken* t = CalcEdit_Tokens();
  for (int32_t i = 0; i < s.tokenCount; i++) {
    if (t[i].line < s.firstVisibleLine || t[i].line >= s.firstVisibleLine + s.visibleLines || !t[i].node) continue;
    const int32_t top = s.paneRect.top + t[i].y - s.firstVisibleLine * s.lineHeight;
    MFSDrawContext c = *context;
    // Tokens from validTokenCount on are drawn in red to show where the expression stops being
    // valid.
    const bool erroneous = i >= s.validTokenCount;
    c.style.attr[kMFSStyle_Red] = static_cast<int16_t>(erroneous ? 256 : 1);
    c.style.attr[kMFSStyle_Green] = 1;
    c.style.attr[kMFSStyle_Blue] = 1;
    c.penX = t[i].x;
    // All tokens of a line share one baseline, set by the tallest ascent met so far, so small and
    // tall notation line up.
    c.penY = static_cast<int16_t>(top + s.maxAscent);
    const bool selected = i >= s.selStart && i < s.selEnd;
    const auto c16 = [](int32_t v) { return static_cast<INT_Coord>(std::clamp(v, -32768, 32767)); };
    const INT_Rect box{c16(t[i].x), c16(top), c16(t[i].x + WidthOf(t[i])), c16(top + s.lineHeight)};
    // These tokens get their box and selected state in a single call, so the separate selection
    // fill below is skipped for them.
    if (Calc_TokenFamily(t[i].token) == parentValue_Token) {
      OS_Calc_RenderMFS(&c, t[i].node, &box, selected);
      continue;
    }
    // The fill goes first, or it would cover the notation.
    if (selected) RenderPass(&c, [&box](MFSDrawContext* p) { MFS_OS_FillSelectionRect(p, &box); });
    MFS_Render(t[i].node, &c, &s.paneRect);
  }
  if (IsCaret()) {
    CalcEdit_ComputeCaretPosition(s.selStart);
    // Only a stopped caret is restarted. When the timer has just turned the caret off, its
    // deadline is set, so this redraw leaves it off.
    if (!s.caretBlinkDeadline) StartCaret();
    if (s.caretShown) {
      const INT_Point top{s.caretRect[0], s.caretRect[1]};
      const INT_Point bottom{s.caretRect[2], static_cast<INT_Coord>(s.caretRect[3] - 1)};
      RenderPass(context, [&top, &bottom](MFSDrawContext* c) {
        MFS_OS_MoveTo(c, top.x, top.y);
        MFS_OS_LineTo(c, bottom.x, bottom.y, 0);
      });
    }
  } else {
    s.caretBlinkDeadline = 0;
  }
}

void CalcEdit_InsertTokenAndRedraw(CalcToken token, MFSDrawContext* context) {
  CalcEdit_InsertToken(token);
  // The stored probe and index of a vertical move no longer fit the changed tokens.
  S().verticalMoveActive = 0;
  Redraw(context);
}

void CalcEdit_HandleSpecialKey(int32_t key, int extend, MFSDrawContext* context) {
  CalcEditSession& s = S();
  if (!s.active) return;
  // The preview may be showing the typeahead's choices, so dropping them means it has to be
  // rebuilt.
  if (s.typeaheadLength > 0 || s.typeaheadPending) CalcEdit_MarkPreviewStale();
  s.typeaheadLength = 0;
  s.typeaheadPending = 0;
  if (key != 4 && key != 5) s.verticalMoveActive = 0;
  switch (key) {
    case 2:
      if (!extend) {
        // With a range selected, a plain arrow only collapses it to the end it points at; a second
        // press moves on.
        MoveCaret(IsCaret() ? s.selStart - 1 : s.selStart, context);
      } else if (IsCaret()) {
        // A caret has no direction yet, so the first extending key decides which end moves from
        // now on.
        s.movingEndIsEnd = 0;
        CalcEdit_SetSelection(s.selStart - 1, s.selEnd, context);
      } else {
        MoveMovingEnd(MovingEnd() - 1, context);
      }
      break;
    case 3:
      if (!extend) {
        MoveCaret(IsCaret() ? s.selEnd + 1 : s.selEnd, context);
      } else if (IsCaret()) {
        s.movingEndIsEnd = 1;
        CalcEdit_SetSelection(s.selStart, s.selEnd + 1, context);
      } else {
        MoveMovingEnd(MovingEnd() + 1, context);
      }
      break;
    case 4:
    case 5:
      VerticalMove(key == 4 ? -2 : 2, extend, context);
      break;
    case 6:
    case 7:
      // Stops the blink so that the redraw after the deletion starts the caret again, shown.
      HideCaret();
      CalcEdit_DeleteTokens(key == 7);
      break;
    case 10:
      CalcEdit_SelectAll(context);
      break;
    case 11:
    case 12: {
      const int32_t to = key == 11 ? 0 : s.tokenCount;
      if (extend)
        MoveMovingEnd(to, context);
      else
        MoveCaret(to, context);
      break;
    }
    default:
      Porvane_Assert(0, 1, "CalcEdit_HandleSpecialKey doesn't yet know this special key.");
      break;
  }
  CalcEdit_CheckControlEnabling(1);
  // Needed even after a selection change, since CalcEdit_SetSelection skips its redraw when
  // nothing moved and a deletion has not drawn at all.
  Redraw(context);
}

void CalcEdit_SelectAll(MFSDrawContext* context) {
  S().movingEndIsEnd = 1;
  CalcEdit_SetSelection(0, S().tokenCount, context);
}

void CalcEdit_ComputeExtendedSelectionAroundCaret(int32_t side, int32_t* start, int32_t* end) {
  const CalcEditSession& s = S();
  *start = s.selStart;
  *end = s.selEnd;
  if (!IsCaret()) {
    Porvane_Assert(0, 1, "CalcEdit_ComputeExtendedSelectionAroundCaret called on a token range.");
    return;
  }
  if (s.tokenCount == 0) return;
  const CalcEditToken* t = CalcEdit_Tokens();
  // The clicked token: after the caret when the click fell on its left half (side 1),
  // before it when on its right half.
  const int32_t i = std::clamp(side == 1 ? s.selStart : s.selStart - 1, 0, s.tokenCount - 1);
  int32_t from = i;
  int32_t to = i + 1;
  // A number grows in both directions over its digits and point; any other token is selected
  // alone.
  if (IsNumberPart(t[i].token)) {
    while (from > 0 && IsNumberPart(t[from - 1].token)) from--;
    while (to < s.tokenCount && IsNumberPart(t[to].token)) to++;
    if (from > 0 && t[from - 1].token == infixMinus_Token) {
      const bool first = from - 1 == 0;
      // A minus at index 0 has no token before it, so the array must not be read there. In -12, a
      // click on the 2 first gives tokens 1 to 3, and the leading minus widens that to 0 to 3.
      const CalcToken before = first ? 0 : t[from - 2].token;
      if (first || Calc_TokenFamily(before) == operator_Token ||
          (Calc_TokenFamily(before) == userInput_Token && Calc_TokenMember(before) <= leftParen_Token))
        from--;
    }
  }
  *start = from;
  *end = to;
}

void CalcEdit_ExtendSelectionAtLastClick(MFSDrawContext* context) {
  CalcEditSession& s = S();
  if (!s.active) return;
  s.verticalMoveActive = 0;
  int32_t start = 0, end = 0;
  // Needs a caret, not a range, and the side stored by the last press or drag, which tells which
  // neighbour of the caret was clicked.
  CalcEdit_ComputeExtendedSelectionAroundCaret(s.lastClickSide, &start, &end);
  s.movingEndIsEnd = 1;
  CalcEdit_SetSelection(start, end, context);
  CalcEdit_CheckControlEnabling(1);
}

void CalcEdit_HandleMouseDown(INT_Point point, int extend, MFSDrawContext* context) {
  CalcEditSession& s = S();
  if (!s.active) return;
  s.verticalMoveActive = 0;
  if (s.doubleClickDeadline && !OS_Ticks_DeadlinePassed(s.doubleClickDeadline) &&
      std::abs(point.x - s.lastClickPoint[0]) <= kDoubleClickSlop &&
      std::abs(point.y - s.lastClickPoint[1]) <= kDoubleClickSlop && IsCaret()) {
    // Clearing the deadline makes a third quick click an ordinary one that places the caret.
    s.doubleClickDeadline = 0;
    CalcEdit_ExtendSelectionAtLastClick(context);
    return;
  }
  int32_t side = 1;
  TrackTo(point, extend, &side, context);
  s.lastClickSide = side;
  OS_Tick hold = 0;
  OS_Ticks_SetDeadline(&hold, kHoldMilliseconds);
  while (MFS_OS_IsMouseButtonDown() && !OS_Ticks_DeadlinePassed(hold)) OS_SleepMilliseconds(5);
  // Only a quick release arms the double click; after a drag the next press starts afresh.
  if (!MFS_OS_IsMouseButtonDown()) {
    OS_Ticks_SetDeadline(&s.doubleClickDeadline, kDoubleClickMilliseconds);
    s.lastClickPoint[0] = point.x;
    s.lastClickPoint[1] = point.y;
  } else {
    // Held: the drag selects from the press point.
    while (MFS_OS_IsMouseButtonDown()) {
      // This loop keeps control until the button is released, so the callback is the caller's
      // chance to act during a drag.
      if (s.trackingCallback) s.trackingCallback();
      int16_t x = point.x, y = point.y;
      MFS_OS_GetMousePoint(static_cast<const OS_DrawingWindow*>(context ? context->window : nullptr), &x, &y);
      // Extending keeps the anchor set by the press, or the earlier anchor when the press itself
      // extended.
      TrackTo(INT_Point{x, y}, 1, &side, context);
    }
  }
  CalcEdit_CheckControlEnabling(1);
}

void CalcEdit_HandleMouseDrag(INT_Point point, int extend, MFSDrawContext* context) {
  CalcEditSession& s = S();
  if (!s.active) return;
  s.verticalMoveActive = 0;
  int32_t side = 1;
  TrackTo(point, extend, &side, context);
  // Kept up to date for a front end that reports the double click separately and then calls
  // CalcEdit_ExtendSelectionAtLastClick.
  s.lastClickSide = side;
}

void CalcEdit_HandleMouseUp(INT_Point point, MFSDrawContext* context) {
  CalcEditSession& s = S();
  if (!s.active) return;
  s.verticalMoveActive = 0;
  int32_t side = 1;
  // Moves only the moving end, so a drag keeps its anchor, and a plain click released where it was
  // pressed changes nothing.
  MoveMovingEnd(CalcEdit_FindCaretClosestToPoint(point, &side), context);
  if (s.trackingCallback) s.trackingCallback();
  CalcEdit_CheckControlEnabling(1);
}

int32_t CalcEdit_TimerTick(MFSDrawContext* context) {
  CalcEditSession& s = S();
  if (!s.active) return 0;
  if (IsCaret() && s.caretBlinkDeadline && OS_Ticks_DeadlinePassed(s.caretBlinkDeadline)) {
    s.caretShown = !s.caretShown;
    OS_Ticks_SetDeadline(&s.caretBlinkDeadline, kBlinkMilliseconds);
    Redraw(context);
  }
  // Once the preview is stale there is no need to sum the counters again. A stamp of 0 turns the
  // check off.
  if (!s.enabling[kCalcEnable_PreviewStale] && s.enabling[kCalcEnable_ParentStamp] &&
      OS_Ticks_DeadlinePassed(s.previewRecheckDeadline)) {
    const int32_t sum = CalcEdit_SumParentChangeCounters();
    if (sum != s.enabling[kCalcEnable_ParentStamp]) {
      // Storing the new sum makes one change of a parent mark the preview stale once, not at every
      // later check.
      s.enabling[kCalcEnable_ParentStamp] = sum;
      s.enabling[kCalcEnable_PreviewStale] = 1;
    }
    OS_Ticks_SetDeadline(&s.previewRecheckDeadline, kRecheckMilliseconds);
  }
  if (s.typeaheadPending && OS_Ticks_DeadlinePassed(s.typeaheadDeadline)) {
    // When the wait for a further character ends, the preview must go back from the choices to the
    // expression.
    s.typeaheadPending = 0;
    s.enabling[kCalcEnable_PreviewStale] = 1;
  }
  // The flag is reported but not cleared here, so each tick returns it until the preview has been
  // rebuilt.
  return s.enabling[kCalcEnable_PreviewStale];
}
