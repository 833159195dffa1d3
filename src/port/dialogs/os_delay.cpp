// Feedback for long operations on Qt: the wait cursor and status text after half a second,
// the progress dialog after a second, and the input pump of its Cancel button.
#include <QApplication>
#include <QCursor>
#include <QThread>

#include <cstring>

#include "app/status.h"
#include "porvane/os_services.h"
#include "port/dialogs/core_dialogs.h"
#include "port/front_end/front_end_app.h"
#include "port/system/port_state.h"

int32_t gUserDelayWaitCursor = 0;

namespace {
constexpr uint32_t kStatusAfterMs = 500;
constexpr uint32_t kDialogAfterMs = 1000;
constexpr int32_t kDelayStringTable = 19;
constexpr int32_t kDelayTextCapacity = 257;
// The pump of the progress dialog stops after this long even when input keeps coming.
constexpr int kPumpDeadlineMs = 50;

struct UserDelayTracker {
  uint32_t start;  // milliseconds, wrapping
  int32_t messageIndex;
  int32_t progressMaximum;
  int32_t cancellable;
  int32_t statusShown;
  DelayDialog* dialog;
  int32_t dialogTried;      // the dialog is opened at most once, even when it failed
  int32_t cursorOverridden;  // this tracker's wait cursor is on Qt's cursor stack
};

// One tracker at a time: the status line keeps this record while it is installed.
StatusManufacturer gDelayStatus = {nullptr, 0};

uint32_t NowMilliseconds() {
  OS_Tick now = 0;
  OS_Ticks_Now(&now);
  return static_cast<uint32_t>(now / (OS_Ticks_PerSecond() / 1000));
}

bool CanShow() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread();
}

void SetTrackerCursor(UserDelayTracker* tracker, bool wait) {
  if (!CanShow()) return;
  if (wait && !tracker->cursorOverridden) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    tracker->cursorOverridden = 1;
  } else if (!wait && tracker->cursorOverridden) {
    QApplication::restoreOverrideCursor();
    tracker->cursorOverridden = 0;
  }
}
}  // namespace

void ManufactureDelayStatusString(MemRef* text, const StatusManufacturer* record) {
  *text = kNullMemRef;
  char16_t buffer[kDelayTextCapacity] = {};
  OS_GetStringAsUTF16(kDelayStringTable, static_cast<uint16_t>(record->parameter & 0xFFFF), buffer, kDelayTextCapacity);
  size_t length = 0;
  while (buffer[length]) ++length;
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>((length + 1) * sizeof(char16_t)), 0,
                                      "delay_w: ManufactureDelayStatusString", 0);
  if (!block) return;
  std::memcpy(GMem_Deref(block), buffer, (length + 1) * sizeof(char16_t));
  *text = block;
}

void OS_CommenceUserDelayTracking(int32_t messageIndex, int32_t progressMaximum, int32_t cancellable, MemRef* tracker) {
  *tracker = GMem_NewHandle(sizeof(UserDelayTracker), 0, "OS_CommenceUserDelayTracking", 0);
  gUserDelayKeepGoing = 1;
  if (!*tracker) return;
  *GMem_Ptr<UserDelayTracker>(*tracker) =
      UserDelayTracker{NowMilliseconds(), messageIndex, progressMaximum, cancellable ? 1 : 0, 0, nullptr, 0, 0};
}

int OS_UpdateUserDelayTracking(int32_t progress, MemRef trackerRef) {
  if (!trackerRef) return 1;
  auto* tracker = GMem_Ptr<UserDelayTracker>(trackerRef);
  const Port_DelayTrackingSink& sink = Port_State().delayTracking;
  if (sink && !sink(tracker->messageIndex, progress)) return 0;
  const uint32_t elapsed = NowMilliseconds() - tracker->start;
  if (elapsed < kStatusAfterMs) return gUserDelayKeepGoing;

  if (!tracker->dialog && !tracker->dialogTried && elapsed >= kDialogAfterMs) {
    tracker->dialogTried = 1;
    gUserDelayWaitCursor = 0;
    SetTrackerCursor(tracker, false);
    char16_t text[kDelayTextCapacity] = {};
    OS_GetStringAsUTF16(kDelayStringTable, static_cast<uint16_t>(tracker->messageIndex & 0xFFFF), text,
                        kDelayTextCapacity);
    DelayDialog* dialog = nullptr;
    OS_OpenDelayDialog(&dialog, text, tracker->progressMaximum, tracker->cancellable);
    // The open pumped input, which may have moved blocks: read the record again.
    GMem_Ptr<UserDelayTracker>(trackerRef)->dialog = dialog;
    return gUserDelayKeepGoing;
  }

  gDelayStatus = StatusManufacturer{ManufactureDelayStatusString, tracker->messageIndex};
  Status_SetManufacturer(&gDelayStatus, 1);
  gUserDelayWaitCursor = 1;
  SetTrackerCursor(tracker, true);
  tracker->statusShown = 1;
  if (tracker->dialog) OS_DelayDialog_SetProgress(tracker->dialog, progress);
  return gUserDelayKeepGoing;
}

void OS_FinishUserDelayTracking(MemRef trackerRef) {
  if (!trackerRef) return;
  auto* tracker = GMem_Ptr<UserDelayTracker>(trackerRef);
  gUserDelayWaitCursor = 0;
  SetTrackerCursor(tracker, false);
  if (tracker->statusShown) Status_NotifyChanged(0);
  if (tracker->dialog) OS_CloseDelayDialog(tracker->dialog);
  GMem_DisposeHandle(trackerRef);
}

void OS_OpenDelayDialog(DelayDialog** dialog, const char16_t* text, int32_t progressMaximum, int32_t cancellable) {
  *dialog = nullptr;
  if (!CanShow()) return;
  auto made = std::make_unique<DelayDialog>(QString::fromUtf16(text), progressMaximum, cancellable != 0, nullptr);
  // Inside the long operation only the dialog takes input: nothing else can reach the core.
  made->setWindowModality(Qt::ApplicationModal);
  made->show();
  made->repaint();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  *dialog = made.release();
}

void OS_DelayDialog_SetProgress(DelayDialog* dialog, int32_t position) {
  if (!dialog) return;
  dialog->SetProgress(position);
  // Painting and the Cancel button are handled here; the core's own jobs wait for the
  // operation to end.
  IdleSuspender suspend(0);
  QCoreApplication::processEvents(QEventLoop::AllEvents, kPumpDeadlineMs);
}

void OS_CloseDelayDialog(DelayDialog* dialog) {
  if (!dialog) return;
  QApplication::restoreOverrideCursor();
  std::unique_ptr<DelayDialog> owned(dialog);
  owned->hide();
}
