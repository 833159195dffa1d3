// The action and appearance procedure tables, in slot order. Slots whose procedure takes no
// argument, or another form of it, go through a small adapter here.
#include "porvane/uicommnd/command_procs.h"

#include "app/app_commands.h"
#include "app/clipboard_commands.h"
#include "app/color_commands.h"
#include "app/construct_commands.h"
#include "app/selection_commands.h"
#include "dialogs/dialog_commands.h"
#include "drag/debug_selections.h"
#include "gobjdefs/text_button_commands.h"
#include "graphing/graph_commands.h"
#include "iterate/iterate_commands.h"
#include "paths/path_commands.h"
#include "porvane/debug/debug_commands.h"
#include "porvane/os_services.h"
#include "porvane/uicommnd/appearance_procs.h"
#include "scripts/tool_commands.h"
#include "split/split_commands.h"
#include "transfrm/transform_commands.h"
#include "ui/motion.h"
#include "ui/motion_commands.h"
#include "undo/undo_command.h"

namespace {

// Action procedures take one int32_t, so a call that needs a second parameter cannot stand in the
// table by itself. This adapter passes the argument through unchanged and fixes the second one to
// null. It fills index 0, which is also the action index that UIC_UnavailableAppearance reports.
// There it is the returned 0, not the index, that marks the item as disabled, since entry 0 is a
// real action.
void ConstructGObjsWithoutForm(int32_t argument) { UIC_ConstructGObjs(argument, nullptr); }
// This adapter and the four below drop the argument, because the functions they call are given
// none. A wrapper is needed rather than a cast: calling a function through a pointer of another
// function type is undefined behaviour.
void WriteMemoryLog(int32_t) { DEBUG_WriteMemoryLog(); }
void ValidateInternalStructures(int32_t) { DEBUG_ValidateInternalStructures(); }
// Commands 158 to 160 run this adapter and the next two, and their rows use appearance 13. The two
// adapters above serve commands 153 and 154, whose rows use appearance 0.
void DumpActiveWeb(int32_t) { DEBUG_DumpActiveWeb(); }
void SaveSketchToLog(int32_t) { DEBUG_SaveSketchToLog(); }
void ShowObjectHitMap(int32_t) { DEBUG_ShowObjectHitMap(); }

// The action table in use, never null: it starts at the built-in table and the substitution below
// replaces null with that table. The initializer is a constant address, so the pointer is already
// valid while other files' static objects are being constructed. It carries no length, so an index
// must be checked against kUICActionProcCount before use.
const UIC_ActionProc* sActions = gUIC_ActionProcTable;
// Kept apart from the action pointer so that a test can replace one table and leave the other
// built in.
const UIC_AppearanceProc* sAppearances = gUIC_AppearanceProcTable;

}  // namespace

// The position of an entry is its identity, because the command rows store bare numbers. Command
// 15 has the param S(46, 6) = 46 * 128 + 6 = 5894; its low seven bits give 6, the quit procedure,
// and the rest give text 46. UIC_CheckCommandTable tests only that such an index is in range, so
// swapping 57 and 58 would pass the check and make Print open the preview. Add new entries at the
// end and raise kUICActionProcCount with them: too many initializers do not compile, but too few
// leave null pointers at the end. Seven bits allow indices up to 127.
const UIC_ActionProc gUIC_ActionProcTable[kUICActionProcCount] = {
    ConstructGObjsWithoutForm,                               // 0
    UIC_ConstructStraights_actionProc,                       // 1
    UIC_ConstructQuadIntersections,                          // 2
    UIC_ConstructPointsOnObjects_actionProc,                 // 3
    UIC_Transform_actionProc,                                // 4
    UIC_MarkTransform,                                       // 5
    UIC_Quit_actionProc,                                     // 6
    UIC_OpenFile_actionProc,                                 // 7
    UIC_OpenFromCloudURL_actionProc,                         // 8
    UIC_SaveFile_actionProc,                                 // 9
    UIC_Locus_actionProc,                                    // 10
    UIC_HideGObjs_actionProc,                                // 11
    UIC_ShowAllHidden_actionProc,                            // 12
    UIC_NewFile_actionProc,                                  // 13
    Undo_UndoRedoCommand,                                    // 14
    UIC_SplitGObjs_actionProc,                               // 15
    UIC_MergeGObjs_actionProc,                               // 16
    UIC_MergeTextToPoint_actionProc,                         // 17
    UIC_AnimateSelections_actionProc,                        // 18
    UIC_TraceSelections_actionProc,                          // 19
    UIC_ChangeMotionSpeed_actionProc,                        // 20
    UIC_Clear_actionProc,                                    // 21
    UIC_About_actionProc,                                    // 22
    UIC_SelectAllOfGenus_actionProc,                         // 23
    UIC_SelectParentsOrChildren_actionProc,                  // 24
    UIC_ActionButtonConstructor_actionProc,                  // 25
    UIC_DefineCoordSys_actionProc,                           // 26
    UIC_ShowHideGrid_actionProc,                             // 27
    UIC_SnapToGrid_actionProc,                               // 28
    UIC_PlotPoints_actionProc,                               // 29
    UIC_PlotValue_actionProc,                                // 30
    UIC_ChangeGridForm_actionProc,                           // 31
    OS_ActionButtonRefresh,                                  // 32 erase traces
    UIC_StopGlobalSketchMotions_actionProc,                  // 33
    UIC_PauseResumeMotions_actionProc,                       // 34
    UIC_ShowHideLabels_actionProc,                           // 35
    UIC_Preferences_actionProc,                              // 36
    UIC_ObjProperties_actionProc,                            // 37
    UIC_ShowHideToolbox_actionProc,                          // 38
    UIC_SetRenderStyle_actionProc,                           // 39
    UIC_Calculate_actionProc,                                // 40
    UIC_ConstructEquations_actionProc,                       // 41
    UIC_DocumentOptions_actionProc,                          // 42
    UIC_TextStyle_actionProc,                                // 43
    UIC_ShowHideTextPalette_actionProc,                      // 44
    UIC_StopAllBooksMotions_actionProc,                      // 45
    UIC_CloseFile_actionProc,                                // 46
    UIC_ColorizeObject_actionProc,                           // 47
    UIC_OtherColor_actionProc,                               // 48
    MotionController_ShowHide,                               // 49
    UIC_PlotExistingFunctions_actionProc,                    // 50
    UIC_Derivative_actionProc,                               // 51
    UIC_ArcInteriors_actionProc,                             // 52
    UIC_ClipboardCut_actionProc,                             // 53
    UIC_ClipboardCopy_actionProc,                            // 54
    UIC_ClipboardPaste_actionProc,                           // 55
    UIC_ClipboardClear_actionProc,                           // 56
    OS_Print,                                                // 57
    OS_PrintPreview,                                         // 58
    OS_PrintSetup,                                           // 59
    UIC_NewParameter_actionProc,                             // 60
    UIC_Iterate_actionProc,                                  // 61
    UIC_AddTableData_actionProc,                             // 62
    UIC_RemoveTableData_actionProc,                          // 63
    UIC_PlotTableData_actionProc,                            // 64
    UIC_Label_actionProc,                                    // 65
    UIC_ConstructCoordinateComponentsSeparately_actionProc,  // 66
    UIC_ConstructValuesOfPointsOnPaths_actionProc,           // 67
    UIC_ConstructAllStitchIntersections_actionProc,          // 68
    UIC_BringToFrontOrSendToBack_actionProc,                 // 69
    UIC_ChangeParameterValue_actionProc,                     // 70
    UIC_ChangeSamplerResolution_actionProc,                  // 71
    UIC_ChangeIterationDepth_actionProc,                     // 72
    UIC_DefineCustomTransform_actionProc,                    // 73
    UIC_EditCustomTransforms_actionProc,                     // 74
    UIC_ConstructCroppedPicture_actionProc,                  // 75
    UIC_SetPathMarkerStyle_actionProc,                       // 76
    UIC_NewDataFunction_actionProc,                          // 77
    UIC_ChangeGridStyle_actionProc,                          // 78
    UIC_PlotParametricCurve_actionProc,                      // 79
    UIC_ReparentActionButton_actionProc,                     // 80
    UIC_ToggleMergeDraggability_actionProc,                  // 81
    UIC_SaveAsWebPage_actionProc,                            // 82
    DEBUG_UIC_selectAffectList_actionProc,                   // 83
    DEBUG_UIC_selectControlTree_actionProc,                  // 84
    DEBUG_UIC_selectDragRoots_actionProc,                    // 85
    WriteMemoryLog,                                          // 86
    ValidateInternalStructures,                              // 87
    DEBUG_SelectTransformTool,                               // 88
    DumpActiveWeb,                                           // 89
    SaveSketchToLog,                                         // 90
    ShowObjectHitMap,                                        // 91
    UIC_ToggleLocusContinuity_actionProc,                    // 92
    UIC_MemoryStressTest_actionProc,                         // 93
    DEBUG_UIC_HandleReportGenerationCommand_actionProc,      // 94
    DEBUG_UIC_GenerateRDB_actionProc,                        // 95
};

// A row picks its entry by its third field, and the entry decides what the row's param means.
// Commands 26 and 27 both use entry 2 and differ by param 0 or 1, while rows with entry 1 pass the
// offset of a grammar program. Entries 0, 13 and 26 go with params that pack a text and an action.
// UIC_CheckCommandTable recognises those rows by named constants, so moving one of these entries
// means changing its constant as well as the rows.
const UIC_AppearanceProc gUIC_AppearanceProcTable[kUICAppearanceProcCount] = {
    UIC_Static_appProc,                    // 0
    UIC_ObjSelection_appProc,              // 1
    UIC_UndoRedo_appProc,                  // 2
    UIC_SplitMerge_appProc,                // 3
    UIC_Motions_appProc,                   // 4
    UIC_Toolbox_appProc,                   // 5
    SelectAllByTool_appProc,               // 6
    CoordSysForm_appProc,                  // 7
    UIC_ShowGrid_appProc,                  // 8
    UIC_ShowAllHidden_appProc,             // 9
    UIC_EraseTraces_appProc,               // 10
    UIC_SnapToGrid_appProc,                // 11
    UIC_TextPalette_appProc,               // 12
    UIC_StaticWithSketch_appProc,          // 13
    UIC_Save_appProc,                      // 14
    UIC_SaveAs_appProc,                    // 15
    UIC_Close_appProc,                     // 16
    UIC_Preferences_appProc,               // 17
    UIC_ClipboardPaste_appProc,            // 18
    UIC_LayerOrder_appProc,                // 19
    UIC_PathMarkerStyle_appProc,           // 20
    UIC_CustomTransforms_appProc,          // 21
    DEBUG_UIC_selectAffectList_appProc,    // 22
    DEBUG_UIC_selectControlTree_appProc,   // 23
    DEBUG_UIC_selectDragRoots_appProc,     // 24
    DEBUG_TransformToolCommand_appProc,    // 25
    DEBUG_ReportGenerationDomain_appProc,  // 26
};

// Reads the pointer at each call. A caller that keeps the result goes on using the old table after
// a substitution, so fetch it again for each lookup.
const UIC_ActionProc* UIC_ActionProcTable() { return sActions; }
const UIC_AppearanceProc* UIC_AppearanceProcTable() { return sAppearances; }

// Stores the pointers without copying the arrays, so a substituted table must stay alive until
// another call replaces it. Passing null for both puts the built-in tables back, which a test
// should do before its own arrays go out of scope.
void UIC_Debug_SubstituteProcTables(const UIC_ActionProc* actions, const UIC_AppearanceProc* appearances) {
  // Each call sets both tables, so null means built-in and not unchanged. After a call with
  // (fakeActions, null), a second call with (null, fakeAppearances) leaves the built-in actions in
  // use, not fakeActions. To keep both substitutes, pass both in the same call.
  sActions = actions ? actions : gUIC_ActionProcTable;
  sAppearances = appearances ? appearances : gUIC_AppearanceProcTable;
}
