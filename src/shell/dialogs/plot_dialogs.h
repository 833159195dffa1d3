// The plotting dialogs: "Plot Points" (points at typed or measured rectangular or polar
// coordinates, one after another while it stays open), "Plot Value" (a point on a path at a
// typed or measured value) and "Plot Curve" (a parametric curve from two functions over a
// domain). While one is open the user may click measurements, paths or functions in the
// sketch to fill its fields (back-clicks).
//
// Their common base keeps one idea: the coordinate row holds two fields whose size follows
// what they show (a typed number, or the name or appearance of a sketch object). The dialog
// measures its fixed parts once, then grows or shrinks the window within limits and lays
// the row out again whenever a field's content changes.
//
// The core keeps these records as data items; the notation fields speak control entries.
// Each dialog therefore keeps a copy of the entries its fields bind to, filled from the
// record before every load and written back after every save.
#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "dialogs/dialog_controls.h"
#include "dialogs/dlg_item.h"
#include "shell/dialogs/fgx_dialog.h"

class CMfsButton;
class CMFSGObjWnd;
class CMfsValueField;
class QPushButton;

// Control ids shared by the three templates.
constexpr int32_t kPlotID_RowStart = 1451;
constexpr int32_t kPlotID_RowMiddle = 1452;
constexpr int32_t kPlotID_RowEnd = 1143;
constexpr int32_t kPlotID_FirstEdit = 1141;
constexpr int32_t kPlotID_SecondEdit = 1142;
constexpr int32_t kPlotID_FirstNotation = 1449;
constexpr int32_t kPlotID_SecondNotation = 1450;
constexpr int32_t kPlotID_Rectangular = 1139;
constexpr int32_t kPlotID_Polar = 1140;
constexpr int32_t kPlotID_PlotNow = 10;
constexpr int32_t kPlotID_Description = 1567;
constexpr int32_t kPlotID_CurveName = 1707;
constexpr int32_t kPlotID_DomainLow = 1708;
constexpr int32_t kPlotID_DomainHigh = 1709;
constexpr int32_t kPlotID_Between = 1710;
constexpr int32_t kPlotID_CoordinatesBox = 1711;
constexpr int32_t kPlotID_DomainBox = 1712;

// The largest size growing to fit gives a plot dialog.
constexpr int32_t kPlotDialogMaxWidth = 800;
constexpr int32_t kPlotDialogMaxHeight = 600;

class CPlotDialog : public CFGXDialog {
 public:
  // Back-clicks are always on: the fields take clicked objects.
  // The record is what the change procedure is told; items are its data items.
  CPlotDialog(const Win_DialogTemplate& dialogTemplate, void* record, DlgItem* items, int32_t itemCount,
              CFGXChangeProc changeProc, QWidget* parent);
  ~CPlotDialog() override;

  // Remembers the first row control's rectangle as the row origin and, from the two fields'
  // sizes, the fixed parts of the client and the window and the smallest client size.
  virtual void MeasureLayout(int32_t firstRowControl, int32_t fieldA, int32_t fieldB);
  // The size the fields need, within 800 x 600 and no smaller than the dialog opened; the
  // row is laid out again.
  void GrowToFit();
  // The sizes the two fields get in the client size, the row height through rowHeight.
  void FitRowSizes(QSize* a, QSize* b, int32_t* rowHeight) const;

  QSize FixedClientPart() const { return m_fixedClient; }
  QSize InitialClientSize() const { return m_initialClient; }
  QRect RowOrigin() const { return m_rowOrigin; }
  DlgItem* Items() const { return m_items; }
  // The control entry that stands for the record's item.
  DlgControl* Entry(int32_t item);

 protected:
  // Row order markers of the two fields.
  static constexpr int32_t kRowFieldA = -10;
  static constexpr int32_t kRowFieldB = -11;

  // The two fields of the row, as the dialog keeps them (0 the first, 1 the second).
  virtual QSize FieldNeededSize(int field) = 0;
  virtual QRect FieldHomeRect(int field) = 0;
  virtual QRect FieldRect(int field) = 0;
  virtual void MoveField(int field, const QRect& rect) = 0;
  // The row's controls from left to right, the fields as kRowFieldA and kRowFieldB.
  virtual std::span<const int32_t> RowOrder() const = 0;
  // Height the dialog needs beyond the row (Plot Value's description).
  virtual int32_t ExtraNeededHeight() { return 0; }
  // After the row was laid out: what lies below it follows (Plot Value's description).
  virtual void AfterRowLayout(int32_t /*rowBottom*/) {}
  // The client size changed by the difference: the buttons follow.
  virtual void OffsetButtons(QPoint /*change*/) {}
  // Plot Points and Plot Value: a typed character over a field that shows an object.
  virtual bool OnTypedChar(char16_t /*character*/) { return false; }

  // Takes a control below the row out of the fixed height (Plot Value's description).
  void ReduceFixedHeight(int32_t height);
  // The items' values into their entries (before a load, after a click filled the record).
  void LoadEntries();
  // The numbers and objects of the entries into the record (after a save).
  void StoreEntries();
  // Whether the part is the dialog's focus widget (also while another window is active:
  // a back-click activates the sketch's window).
  bool Holds(const QWidget* part) const;
  bool FieldHolds(const CMfsValueField* field) const;
  // The context that a click in the sketch fills; nothing without a hover-tracking session.
  static void ChangeContext(int32_t context);
  void LayoutRow();
  void SizeChanged();
  void PressButton(int32_t id);

  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The notation windows Delete and Backspace empty.
  std::vector<CMFSGObjWnd*> m_objectWindows;

 private:
  bool PreTranslateKey(const QKeyEvent* key);

  DlgItem* m_items;
  std::vector<DlgControl> m_entries;
  QSize m_fixedClient;
  QSize m_fixedWindow;
  QSize m_initialClient;
  QRect m_rowOrigin;
  QSize m_lastSize;
  bool m_measured = false;
};

class CPlotPoint : public CPlotDialog {
 public:
  explicit CPlotPoint(const Win_DialogRequest& request);
  ~CPlotPoint() override;

  int32_t SavedPosition(bool store, QPoint* point) override;
  bool OnCommand(int32_t id, int32_t code) override;
  void OnControlFocus(int32_t code, QWidget* control) override;
  void ApplyWith(int32_t value) override;
  void ContentsChanged() override;

  // Plot's enabling, default style and text; button 2's default style and text.
  void UpdateButtons();
  // Plots the point of the fields, empties them and starts the next.
  void OnPlotNow();
  // The button Enter presses: Plot when both fields have a value, else button 2.
  int32_t GetDefID() const;

  CMfsValueField* First() const { return m_first.get(); }
  CMfsValueField* Second() const { return m_second.get(); }
  bool Polar() const { return m_polar; }
  bool Plotted() const { return m_plotted; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;
  QSize FieldNeededSize(int field) override;
  QRect FieldHomeRect(int field) override;
  QRect FieldRect(int field) override;
  void MoveField(int field, const QRect& rect) override;
  std::span<const int32_t> RowOrder() const override;
  void OffsetButtons(QPoint change) override;
  bool OnTypedChar(char16_t character) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CMfsValueField* Field(int field) const { return field == 0 ? m_first.get() : m_second.get(); }

  std::unique_ptr<CMfsValueField> m_first;
  std::unique_ptr<CMfsValueField> m_second;
  bool m_polar = false;
  bool m_plotted = false;
};

class CPlotValue : public CPlotDialog {
 public:
  explicit CPlotValue(const Win_DialogRequest& request);
  ~CPlotValue() override;

  int32_t SavedPosition(bool store, QPoint* point) override;
  void MeasureLayout(int32_t firstRowControl, int32_t fieldA, int32_t fieldB) override;
  bool OnCommand(int32_t id, int32_t code) override;
  void OnControlFocus(int32_t code, QWidget* control) override;
  void ApplyWith(int32_t value) override;
  void ContentsChanged() override;

  CMfsValueField* Value() const { return m_value.get(); }
  CMFSGObjWnd* Path() const { return m_path; }
  CMfsButton* Description() const { return m_description; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;
  QSize FieldNeededSize(int field) override;
  QRect FieldHomeRect(int field) override;
  QRect FieldRect(int field) override;
  void MoveField(int field, const QRect& rect) override;
  std::span<const int32_t> RowOrder() const override;
  int32_t ExtraNeededHeight() override;
  void AfterRowLayout(int32_t rowBottom) override;
  void OffsetButtons(QPoint change) override;
  bool OnTypedChar(char16_t character) override;

 private:
  // Plot follows the core's verdict, and a typed value must be a number.
  void UpdatePlotButton();

  std::unique_ptr<CMfsValueField> m_value;
  CMFSGObjWnd* m_path = nullptr;         // a child of the dialog
  CMfsButton* m_description = nullptr;  // a child of the dialog
  QRect m_descriptionRect;
  QRect m_initialClientRect;
  int32_t m_descriptionGap = 0;
};

class CPlotCurve : public CPlotDialog {
 public:
  explicit CPlotCurve(const Win_DialogRequest& request);
  ~CPlotCurve() override;

  int32_t SavedPosition(bool store, QPoint* point) override;
  bool OnCommand(int32_t id, int32_t code) override;
  void OnControlFocus(int32_t code, QWidget* control) override;
  void ApplyWith(int32_t value) override;
  // The numeric edits' changes are read when the dialog saves.
  void ContentsChanged() override;

  CMFSGObjWnd* Function(int field) const { return field == 0 ? m_x : m_y; }
  bool Polar() const { return m_polar; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;
  QSize FieldNeededSize(int field) override;
  QRect FieldHomeRect(int field) override;
  QRect FieldRect(int field) override;
  void MoveField(int field, const QRect& rect) override;
  std::span<const int32_t> RowOrder() const override;
  void OffsetButtons(QPoint change) override;

 private:
  // Plot needs both functions and a domain of two numbers.
  void UpdatePlotButton();

  // Children of the dialog.
  CMfsButton* m_name = nullptr;
  CMFSGObjWnd* m_x = nullptr;
  CMFSGObjWnd* m_y = nullptr;
  CMfsButton* m_between = nullptr;
  SmartEdit* m_low = nullptr;
  SmartEdit* m_high = nullptr;
  bool m_polar = false;
};

// Registers the three dialogs for OS_InvokeDialog.
void PlotDialogs_Register();
