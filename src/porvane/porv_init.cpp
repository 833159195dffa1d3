// Porv_initialize runs its stages in a fixed order (memory first, the log before anything
// logs, strings before colours and preferences); a failing stage undoes exactly what the
// stages before it made. Porv_terminate ends with the memory manager, which must be last.
#include "porvane/porv_init.h"

#include "algebra/cas_rules.h"

#include <cmath>

#include "app/construct_programs.h"
#include "books/web_construction.h"
#include "app/status.h"
#include "books/prefs.h"
#include "books/prefs_io.h"
#include "books/print_scale.h"
#include "books/reports.h"
#include "dialogs/dlg_init.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_names.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjutil/picture_blob.h"
#include "gobjutil/recent_fonts.h"
#include "graphing/axis_metrics.h"
#include "porvane/blob_library.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/effcon.h"
#include "porvane/interactions.h"
#include "porvane/listening.h"
#include "porvane/memory/gmem.h"
#include "porvane/os_services.h"
#include "porvane/stream.h"
#include "porvane/string_tables.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_table.h"
#include "porvane/uicommnd/selection_grammar.h"
#include "porvane/user_errors.h"
#include "sketch/sketch.h"

// Cleared at the start of Porv_initialize and again after disposal, so a non-null value means
// there is a library to dispose.
BlobLibrary* gGlobalBlobLibrary = nullptr;
void* gGlobalMenuSet = nullptr;
int32_t gDefaultTextEncoding = 0;

namespace {
// The latest quit request. Porvane_CancelQuitRequest clears requested alone, so allowSaves keeps
// its last value, which Porv_terminate reads to decide whether to write the preferences.
struct QuitRequest {
  int32_t requested;
  int32_t allowSaves;
  int32_t allowCancellation;
};
QuitRequest gQuitRequest = {0, 0, 0};
bool gPorvInitialized = false;
int32_t gFailStage = 0;

// Runs a stage that can fail; a stage that a test asked to fail does not run at all.
template <typename F>
bool StageSucceeds(int32_t stage, F&& run) {
  // The comparison comes first, so a stage asked to fail has made nothing and fail has nothing of
  // it to undo. Stage 0 is not used by the calls below, which is why 0 clears the request.
  return stage != gFailStage && run();
}
}  // namespace

int Porv_initialize() {
  // Each flag is set right after its stage has succeeded and tells fail, which captures them by
  // reference, what there is to undo.
  bool memoryStage = false, streamStage = false, colorStage = false, statusStage = false, namesStage = false,
       servicesStage = false;
  // Undoes the finished stages roughly in reverse and returns 0, so that "return fail()" is also
  // the function's result. The memory manager goes last because the other steps still release
  // memory through it.
  const auto fail = [&]() {
    if (gGlobalBlobLibrary) {
      BlobMgr_DisposeLibrary(gGlobalBlobLibrary, 1);
      gGlobalBlobLibrary = nullptr;
    }
    if (servicesStage) Sketch_RemoveServices();
    if (namesStage) FlavoredStrings_Terminate();
    if (statusStage) Status_Terminate();
    if (colorStage) OS_SetDocumentColorTable(kNullMemRef);
    // This has no flag and runs on every failure, even when stage 2 did not bring up the memory
    // manager, so it must cope with having nothing to dispose.
    UIC_DisposeAvailableCommands();
    if (streamStage) StreamTerminate();
    if (memoryStage) GMem_Terminate();
    return 0;
  };

  // Must come before the first stage that can fail, because fail tests this pointer.
  gGlobalBlobLibrary = nullptr;                                                    // 1
  EffCon_Reopen();  // a worker pool ended by an earlier shutdown may be made again
  // The number passed here must match the stage number on the right, since Porv_Debug_FailStage
  // selects by it.
  if (!StageSucceeds(2, [] { return GMem_Init(NoMemHandler) != 0; })) return fail();              // 2
  memoryStage = true;
  if (!StageSucceeds(3, [] { return StreamInit() != 0; })) return fail();                         // 3
  streamStage = true;
  Log_AppendEntry("App", "Start", "");                                             // 4
  DEBUG_Reports_Initialize();                                                      // 5
  gDefaultTextEncoding = OS_GetDefaultTextEncoding();                              // 6
  if (!StageSucceeds(7, [] { return Porvane_LoadApplicationStrings() != 0; })) return fail();     // 7
  OS_SetDocumentColorTable(OS_GetDefaultColorTable());                             // 8
  colorStage = true;
  Axis_ScaleTickMetrics(1.0f);                                                     // 9
  // The defaults go in before the file is read; the other way round they would overwrite what the
  // file supplied.
  Prefs_SetToFactoryDefaults(&gPrefs, 1);                                          // 10
  PrefsIO_ReadPreferencesFile();
  // Counted after the read, which could otherwise replace the count. The new value is kept in
  // memory until the preferences are written, for example by Porv_terminate.
  ++gPrefs.launchCount;
  if (!StageSucceeds(11, [] { return OS_SetDefaultDrawingMetrics() != 0; })) return fail();       // 11
  if (!StageSucceeds(12, [] { return Dlg_Initialize() != 0; })) return fail();                    // 12
  Status_Initialize();                                                             // 13
  statusStage = true;
  gQuitRequest.requested = 0;                                                      // 14
  gQuitRequest.allowSaves = 0;
  Print_SetupScale(nullptr, nullptr);                                              // 15
  GObjKind_CheckTable();                                                           // 16
  Genus_CheckTable();
  Constraints_CheckTable();
  UIC_CheckCommandTable();
  CAS_CheckRuleLists();
  UIC_CheckGrammarTable();
  UIC_CheckConstructionTable();
  WebExport_CheckConstructionTable();
  FlavoredStrings_Initialize();
  namesStage = true;
  Sketch_InstallServices();
  servicesStage = true;
  // The last stage that can fail. A null library ends in fail with every flag set, so all flagged
  // stages are undone.
  if (!StageSucceeds(17, [] {                                                      // 17
        gGlobalBlobLibrary = BlobMgr_NewLibrary(PictureBlob_Equal, PictureBlob_Hash,
                                                PictureGObj_DisposePlatformPicture, 8);
        return gGlobalBlobLibrary != nullptr;
      }))
    return fail();
  OS_QueueLoadToolFolder(0);                                                       // 18
  Porvane_CheckStringTables();                                                     // 19
  // The volatile keeps the compiler from working out the square root beforehand, so the check
  // below sees a NaN that the machine really produced at run time.
  volatile double minusOne = -1.0;                                                 // 20
  const double root = std::sqrt(minusOne);
  Porvane_Assert(OS_DoubleIsNaN(&root), 2, "kOS_NAN fails a OS_IsNAN_value test");
  // Set only after the last stage, so Porv_IsInitialized still answers false to code called from
  // within the stages.
  gPorvInitialized = true;
  return 1;                                                                        // 21
}

// The order matters: the log entry and the preferences are written while the services are still
// up, streams close before the memory manager ends, and the pictures go before the services are
// removed.
void Porv_terminate() {
  Log_AppendEntry("App", "Stop", "");
  if (gQuitRequest.allowSaves) PrefsIO_WritePreferencesFile();
  Porvane_FlushInteractions();
  RecentFonts_StopAllListeners();
  OS_PictureRes_ReleaseCachedResources();
  if (gGlobalBlobLibrary) BlobMgr_DisposeLibrary(gGlobalBlobLibrary, 1);
  gGlobalBlobLibrary = nullptr;
  UIC_DisposeAvailableCommands();
  StreamTerminate();
  Status_Terminate();
  OS_SetDocumentColorTable(kNullMemRef);
  Porvane_Assert(gGlobalMenuSet == nullptr, 2, "Porv_terminate: No one disposed the global menuset.");
  Listening_StopAllListeners(&gApplicationShouter);
  Sketch_RemoveServices();
  FlavoredStrings_Terminate();
  gPorvInitialized = false;
  GMem_Terminate();
}

bool Porv_IsInitialized() { return gPorvInitialized; }

// A new request replaces the earlier one together with its permissions, and any nonzero argument
// is stored as 1.
void Porvane_RequestApplicationQuit(int allowSaves, int allowCancellation) {
  Porvane_Assert(!(allowCancellation && !allowSaves), 1,
                 "Porvane_RequestApplicationQuit() called allowing cancellation but not saves! That doesn't make sense!");
  gQuitRequest = QuitRequest{1, allowSaves ? 1 : 0, allowCancellation ? 1 : 0};
}

// Either pointer may be null. Without a request the outputs stay untouched, so callers must look
// at the result before using them.
int Porvane_IsQuitRequested(int* allowSaves, int* allowCancellation) {
  if (gQuitRequest.requested) {
    if (allowSaves) *allowSaves = gQuitRequest.allowSaves;
    if (allowCancellation) *allowCancellation = gQuitRequest.allowCancellation;
  }
  return gQuitRequest.requested;
}

void Porvane_CancelQuitRequest() {
  Porvane_Assert(gQuitRequest.requested && gQuitRequest.allowCancellation, 2,
                 "Porvane_CancelQuitRequest() issued when we either aren't quitting or prohibit cancellation!");
  gQuitRequest.requested = 0;
}

// A nonzero answer from GMem_ReplenishReserve is taken as low memory, so asking also tries to
// refill the reserve.
int Porvane_ReportIfMemoryLow() {
  if (!GMem_ReplenishReserve()) return 0;
  SoftError_ReportUserError(kUserError_Memory, 1);
  return 1;
}

void Porv_Debug_FailStage(int32_t stage) { gFailStage = stage; }
