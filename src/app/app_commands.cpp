// The animation, button, window, page and online-service commands, and the page and Escape
// keys.
//
// The online services put the user's access code into an address: the code is always
// escaped, so that no character of it can leave the path it belongs in, and an address that
// would not fit is refused rather than cut. Addresses carrying a code are never logged.
#include "app/app_commands.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "books/book.h"
#include "books/reports.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/function_sound.h"
#include "gobjdefs/genus_table.h"
#include "mfs/mfs_template_params.h"
#include "paths/function_plot.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/os/os_front_end.h"
#include "porvane/os/os_links.h"
#include "porvane/os/os_sketch.h"
#include "porvane/os/os_strings.h"
#include "porvane/os/os_text.h"
#include "porvane/porv_init.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/user_errors.h"
#include "scripts/script_view.h"
#include "scripts/toolbox.h"
#include "scripts/tools.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_mouse.h"
#include "ui/motion.h"
#include "ui/motion_actions.h"
#include "ui/motion_commands.h"
#include "drag/user_drag.h"
#include "undo/undo.h"

namespace {

constexpr int32_t kMemoryError = 100;
constexpr int32_t kCancelled = 105;
constexpr int32_t kAddressError = 69;  // "That URL cannot currently be accessed."
constexpr int32_t kMotionFamily = 8;
constexpr int32_t kToolboxFamily = 9;
constexpr int32_t kNotationPaletteFamily = 15;
constexpr int32_t kReportDomainFamily = 17;
constexpr int32_t kCodeUnits = 256;
constexpr int32_t kTemplateTable = 3;
constexpr int32_t kEscapeKey = 1;
constexpr int32_t kErr_LinkNotLast = 149;
constexpr int32_t kErr_URLPresented = 150;
constexpr int32_t kStepName_Construct = 1;
constexpr int32_t kButton_HideAndShow = 11;
constexpr int32_t kButton_LinkCommand = 55;

// One online service: the code last opened, the access-key dialog's value, the address
// template, the code and address limits, and whether the code is escaped by the service.
struct CloudService {
  std::array<char16_t, kCodeUnits> lastCode;
  int32_t dialogValue;
  uint16_t templateRow;
  int32_t maxCode;
  int32_t maxURL;
};

std::array<CloudService, 2> gServices = {{
    {{}, 62, 69, 255, 511},
    {{}, 63, 70, 128, 2048},
}};

// A block of the memory manager freed at the end of the scope.
class ScopedBlock {
 public:
  ScopedBlock(uint32_t bytes, const char* tag) : block_(GMem_NewHandle(bytes, kGMemFlag_Clear, tag, 0)) {}
  ~ScopedBlock() {
    if (block_) GMem_DisposeHandle(block_);
  }
  ScopedBlock(const ScopedBlock&) = delete;
  ScopedBlock& operator=(const ScopedBlock&) = delete;
  char16_t* Text() const { return block_ ? GMem_Ptr<char16_t>(block_) : nullptr; }

 private:
  MemRef block_;
};

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

void PageFlipDone(int32_t result, intptr_t before) {
  Book* book = gFrontmostBook;
  if (result != 0 || !book || Book_GetActivePageIndex(book) == static_cast<int32_t>(before)) OS_Beep();
}

bool SoundButtonPlaying() {
  if (!gSketch) return false;
  for (GObj b = gSketch->pendingActions; b && b != kNotPending; b = Action_Data(b)->nextPending) {
    const int32_t type = Action_Data(b)->buttonType;
    if (type == kButton_HearOne || type == kButton_HearTwo) return true;
  }
  return false;
}

bool ActiveToolIs(uint16_t group, uint16_t index, int32_t kind) {
  uint16_t g = 0, i = 0;
  Toolbox_GetActiveTool(&g, &i);
  return g == group && i == index && gCurrentToolKind == kind;
}

// The function a selected object stands for in a sound button: a plot's function, or the
// object itself.
GObj SoundFunction(GObj gobj) {
  if (GObj_Deref(gobj)->relation == FunctionPlot_C) return FunctionPlot_GetFunctionFromPlot(gobj);
  return gobj;
}

// The sound buttons' functions become the selection: the first selected for one function;
// for two, the second selected and then the first. False when a function is refused.
bool SelectSoundFunctions(int32_t* type) {
  WebShortType count = 0;
  WebThread list = kEmptyThread;
  if (!SelectionsToArgList(&count, &list, 0) || count == 0) return false;
  GObj first = SoundFunction(static_cast<GObj>(Web_GetCellFromThread(list, 0)));
  GObj second = count > 1 && *type == kButton_HearTwo
                    ? SoundFunction(static_cast<GObj>(Web_GetCellFromThread(list, 1)))
                    : kNullMemRef;
  Web_DisposeThread(&list);
  if (second == first) second = kNullMemRef;
  if (!second) *type = kButton_HearOne;
  if (!first || !Sound_ConfirmSoundButtonFunction(first)) return false;
  if (second && !Sound_ConfirmSoundButtonFunction(second)) return false;
  DeselectAll();
  if (second) Select(second);
  Select(first);
  return true;
}

// A presentation cannot take a link button unless it is the first selected, nor any link to
// a web address.
bool PresentationTargetsAllowed() {
  WebShortType count = 0;
  WebThread list = kEmptyThread;
  if (!SelectionsToArgList(&count, &list, 0)) return false;
  int32_t error = 0;
  for (WebShortType i = 0; i < count && !error; ++i) {
    const GObj g = static_cast<GObj>(Web_GetCellFromThread(list, i));
    if (GObj_Deref(g)->kind != ActionKind) continue;
    const int32_t type = Action_Data(g)->buttonType;
    if (type == kButton_LinkToURL) error = kErr_URLPresented;
    if (type == kButton_LinkToPage && i != 0) error = kErr_LinkNotLast;
  }
  Web_DisposeThread(&list);
  if (error) SoftError_ReportUserError(error, 1);
  return error == 0;
}

// A hide and a show button over the same objects, undone together.
void ConstructHideAndShowPair(GObj chain) {
  WebShortType count = 0;
  WebThread hideTargets = kEmptyThread, showTargets = kEmptyThread;
  if (!ChainToArgList(chain, &count, &hideTargets, 0)) return;
  if (!ChainToArgList(chain, &count, &showTargets, 0)) {
    Web_DisposeThread(&hideTargets);
    return;
  }
  const GObj hide = Action_ConstructButton(kButton_Hide, hideTargets, kEmptyThread, 0, 0);
  if (!hide) {
    Web_DisposeThread(&showTargets);
    return;
  }
  const GObj show = Action_ConstructButton(kButton_Show, showTargets, kEmptyThread, 0, 0);
  // A new hide or show button toggles to suit its targets; a pair keeps one of each, with
  // the labels of its own mode, and never toggles.
  for (const auto& [button, mode] : {std::pair{hide, kButton_Hide}, std::pair{show, kButton_Show}}) {
    if (!button) continue;
    Action_ShowHide_SetToggleMode(button, mode);
    Action_Data(button)->flags = static_cast<uint16_t>(Action_Data(button)->flags & ~kButtonFlag_Toggle);
  }
  GObj_Deref(hide)->chainLink = kNullMemRef;
  GObj first = hide;
  if (show) {
    GObj_Deref(show)->chainLink = hide;
    first = show;
  }
  UndoStepSpec spec{kStepName_Construct, kUndoGeneraFromSelection, 0, nullptr};
  UndoAddStepFromArgList(&spec, first, 0);
}

}  // namespace

void UIC_Quit_actionProc(int32_t) {
  ScriptView_StopSteppingIfStepping();
  // The shell ends the program at its next idle step, after the documents were asked.
  Porvane_RequestApplicationQuit(1, 1);
}

int32_t CloudProtocol_EscapeCode(char16_t* text, int32_t capacity) {
  const int32_t length = static_cast<int32_t>(std::char_traits<char16_t>::length(text));
  if (length == 0) return 0;
  char* bytes = nullptr;
  const int32_t count = OS_TextConvert_ConvertTo8BitText(text, length, &bytes, 0, kTextEncoding_UTF8, nullptr);
  if (count <= 0 || !bytes) return kMemoryError;
  static constexpr char kHex[] = "0123456789ABCDEF";
  int32_t out = 0;
  int32_t result = 0;
  for (int32_t i = 0; i < count && !result; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const int32_t needed = IsUnreserved(c) ? 1 : 3;
    if (out + needed > capacity - 1) {
      result = kMemoryError;
      break;
    }
    if (needed == 1) {
      text[out++] = static_cast<char16_t>(c);
    } else {
      text[out++] = u'%';
      text[out++] = static_cast<char16_t>(kHex[c >> 4]);
      text[out++] = static_cast<char16_t>(kHex[c & 0xF]);
    }
  }
  Porv_free(bytes);
  text[result ? 0 : out] = 0;
  return result;
}

int32_t CloudProtocol_MaxURL(int32_t service) { return gServices[service == 1 ? 1 : 0].maxURL; }

const char16_t* CloudProtocol_LastCode(int32_t service) {
  return service == 0 || service == 1 ? gServices[static_cast<size_t>(service)].lastCode.data() : u"";
}

int32_t CloudProtocol_ComposeURL(int32_t row, const char16_t* code, char16_t* canonical, char16_t* url) {
  const CloudService& service = gServices[static_cast<size_t>(row)];
  const size_t codeLength = std::min<size_t>(std::char_traits<char16_t>::length(code), service.maxCode);
  std::copy(code, code + codeLength, canonical);
  canonical[codeLength] = 0;
  // Both services escape the code: a "/", "?", "#" or "%" in it must not change the address.
  if (CloudProtocol_EscapeCode(canonical, service.maxURL + 1)) return kAddressError;
  char16_t templ[kCodeUnits] = {};
  OS_GetStringAsUTF16(kTemplateTable, service.templateRow, templ, kCodeUnits);
  const std::u16string form = templ;
  const size_t at = form.find(u"^A");
  if (at == std::u16string::npos) return kAddressError;
  // A code that would not leave room for the rest of the address is refused, not left out.
  if (form.size() - 2 + std::char_traits<char16_t>::length(canonical) > static_cast<size_t>(service.maxURL))
    return kAddressError;
  const TemplateParameter parameter{kParam_UTF16String, 0, 0, canonical};
  UTF16_SubstituteParametersByArray(templ, url, &parameter, 1, service.maxURL + 1);
  return 0;
}

void UIC_OpenFromCloudURL_actionProc(int32_t argument) {
  if (argument != kCloudCommand_Lessons && argument != kCloudCommand_Sharing) {
    Porvane_Assert(0, 1, "UIC_OpenFromCloudURL_actionProc() called with unknown cloud-protocol actionArg");
    return;
  }
  const int32_t row = argument == kCloudCommand_Lessons ? kCloudService_Lessons : kCloudService_Sharing;
  CloudService& service = gServices[static_cast<size_t>(row)];
  Porvane_Assert(service.maxCode <= kCodeUnits - 1, 2,
                 "UIC_OpenFromCloudURL_actionProc() finds a protocol which wants user-passcodes larger than our "
                 "FixedString size. Revise implementation to use only dynamically allocated strings.");
  std::array<char16_t, kCodeUnits> code = service.lastCode;
  const uint32_t bytes = 2 * static_cast<uint32_t>(service.maxURL) + 2;
  const ScopedBlock canonical(bytes, "UIC_OpenFromCloudURL_actionProc(): canonicalizedPass");
  const ScopedBlock url(bytes, "UIC_OpenFromCloudURL_actionProc(): composedURL");
  int32_t result = 0;
  if (!canonical.Text() || !url.Text()) {
    result = kMemoryError;
  } else if (!OS_AskCollectionAccessKey(row, code.data(), service.maxCode + 1, service.dialogValue)) {
    result = kCancelled;
  } else {
    code[static_cast<size_t>(service.maxCode)] = 0;
    result = CloudProtocol_ComposeURL(row, code.data(), canonical.Text(), url.Text());
  }
  if (result == 0) {
    result = OS_OpenLink(url.Text(), nullptr, 0);
    if (result != 0 && OS_IsShiftKeyDown()) Porvane_Assert(0, 1, "URL failure: breakpoint to view URL");
  }
  if (result == 0) service.lastCode = code;
  if (result == kCancelled) result = 0;
  if (result) SoftError_ReportUserError(result, 1);
}

void UIC_AnimateSelections_actionProc(int32_t) {
  if (!gSketch || !gSketch->selectionHead) return;
  Assert_Lock(0, "UIC_AnimateSelections_actionProc");
  const GObj chain = ChainSelections();
  MotionRef motions = Motion_AllocateDefaultArgListAnimations(chain);
  Assert_Unlock(4);
  bool started = false;
  while (motions) {
    const MotionRef next = Motion_Deref(motions)->listLink;
    Motion_Deref(motions)->listLink = kMotionUnlinked;
    int32_t newRoot = 0;
    if (Motion_start(motions, kNullMemRef, &newRoot) == 0) started = true;
    motions = next == kMotionUnlinked ? kNullMemRef : next;
  }
  if (started) {
    const UndoStepSpec spec{kMotionUndoText, kUndoGeneraFromSelection, 0, nullptr};
    recordMotionUndoStep(&spec, chain);
  }
  Assert_Unlock(0);
  if (started && !OS_IsMotionControllerVisible() && OS_HasAnimateCommandSlot()) MotionController_ShowHide(1);
}

void UIC_ChangeMotionSpeed_actionProc(int32_t argument) {
  const double factor = (argument & 2) ? kFasterFactor : kSlowerFactor;
  Motion_SetUserInterfaceMotionSpeed(&factor, argument & 1, 1);
  UIC_MarkFamilyStale(kMotionFamily);
}

void UIC_ActionButtonConstructor_actionProc(int32_t argument) {
  if (!gSketch) return;
  int32_t type = argument == kButton_LinkCommand ? kButton_LinkToPage : argument;
  // A link button takes no targets: it is made with nothing selected too.
  if (type != kButton_LinkToPage && !gSketch->selectionHead) return;
  if ((type == kButton_HearOne || type == kButton_HearTwo) && !SelectSoundFunctions(&type)) return;
  if (type == kButton_Presentation && !PresentationTargetsAllowed()) return;
  Assert_Lock(0, "UIC_ActionButtonConstructor_actionProc");
  const GObj chain = ChainSelections();
  if (type == kButton_HideAndShow) {
    ConstructHideAndShowPair(chain);
    Assert_Unlock(0);
    return;
  }
  WebShortType count = 0;
  WebThread targets = kEmptyThread, roots = kEmptyThread, options = kEmptyThread;
  // An animate button moves the animation roots of the selection, each with its options.
  if (type == kButton_Animate) GetAnimationButtonRoots(chain, &roots, &options);
  const bool made = type == kButton_LinkToPage || (type == kButton_Animate ? roots != kEmptyThread
                                                                           : ChainToArgList(chain, &count, &targets, 0));
  Assert_Unlock(0);
  if (!made) return;
  switch (type) {
    case kButton_Hide:
    case kButton_Show:
    case kButton_HearOne:
    case kButton_HearTwo:
      Action_ConstructButton(type, targets, kEmptyThread, 0, 1);
      break;
    case kButton_Animate:
      if (roots) Action_ConstructButton(type, roots, options, 1, 1);
      break;
    case kButton_Move:
    case kButton_Scroll:
    case kButton_LinkToPage:
    case kButton_Presentation:
      Action_ConstructButton(type, targets, kEmptyThread, 1, 1);
      break;
    default:
      Porvane_Assert(0, 2, "uic_actn: UIC_ActionButtonConstructor_actionProc found an unknown action button index.");
      Web_DisposeThread(&targets);
  }
}

void UIC_ShowHideToolbox_actionProc(int32_t argument) {
  OS_ShowHideToolbox(argument ? 0 : 1);
  UIC_MarkFamilyStale(kToolboxFamily);
}

void UIC_ShowHideTextPalette_actionProc(int32_t argument) {
  OS_ShowHideTextPalette(argument == 1 ? 1 : 0);
  // The item reads the bar's visibility: its text turns between Show and Hide.
  UIC_MarkFamilyStale(kNotationPaletteFamily);
}

void UIC_ShowNotationPalette(int32_t argument) {
  UIC_MarkFamilyStale(kNotationPaletteFamily);
  OS_ToggleNotationPaletteCommand(argument == 1 ? 1 : 0);
}

void DEBUG_UIC_HandleReportGenerationCommand_actionProc(int32_t argument) {
  if (argument >= 163 && argument <= 167) {
    const int32_t domain = argument - 163;
    if (domain != DEBUG_Report_GetDomain()) {
      DEBUG_Report_SetDomain(domain);
      UIC_MarkFamilyStale(kReportDomainFamily);
    }
    return;
  }
  using Report = bool (*)(int32_t, const char* const*);
  static constexpr Report kReports[] = {
      DEBUG_Report_MissingConstraints,    DEBUG_Report_ConstraintFrequency,   DEBUG_Report_PlaintextDescriptions,
      DEBUG_Report_ScriptDescriptions,    DEBUG_Report_BalloonDescriptions,   DEBUG_Report_ProductionSketchCheck,
      DEBUG_Report_LinearFunctions,       DEBUG_Report_ExtractText,           DEBUG_Report_FGX4to5SketchCheck,
      DEBUG_Report_OutputGObjDebugDescription, DEBUG_Report_ValidateHelpSystem, DEBUG_Report_RedrawFramerate,
  };
  if (argument < 168 || argument > 179) {
    Porvane_Assert(0, 2, "Invalid actionArg passed to DEBUG_UIC_HandleReportGenerationCommand_actionProc.");
    return;
  }
  // From the menu every parameter takes its default and every flag is off.
  kReports[argument - 168](0, nullptr);
}

void DEBUG_UIC_GenerateRDB_actionProc(int32_t) {
  Porvane_Assert(0, 1, "DEBUG_UIC_GenerateRDB_actionProc is unimplemented on non-Mac builds");
}

void UIC_DocumentPageFlip_actionProc(int32_t argument) {
  if (argument < 0 || argument > 3) {
    Porvane_Assert(0, 1, "UIC_DocumentPageFlip_actionProc() called with bad iActionArg.");
    return;
  }
  Book* const book = gFrontmostBook;
  const int32_t count = book ? Book_NumSketches(book) : 0;
  const int32_t current = book ? Book_GetActivePageIndex(book) : -1;
  if (count <= 0 || current < 0) {
    OS_Beep();
    return;
  }
  int32_t target = current;
  switch (argument) {
    case 0: target = std::min(current + 1, count - 1); break;
    case 1: target = std::max(current - 1, 0); break;
    case 2: target = count - 1; break;
    default: target = 0; break;
  }
  if (!Book_RequestPageSwitch(book, target, 1, PageFlipDone, current)) OS_Beep();
}

void UIC_HandleEscapeKey() {
  if (gModalStates & MFSEditing_Modality) {
    if (gFrontmostSketch && gFrontmostSketch->editSession) {
      ActiveSketch front(gFrontmostSketch);
      SketchMFS_HandleSessionKey(kEscapeKey, 0);
    } else {
      Modal_TerminateState(MFSEditing_Modality);
    }
    return;
  }
  if (gModalStates & ShowingBalloons_Modality) {
    Modal_TerminateState(ShowingBalloons_Modality);
    return;
  }
  if (gModalStates & CollectingInkFrontmostSketch_Modality) {
    Modal_TerminateState(CollectingInkFrontmostSketch_Modality);
    return;
  }
  if (gModalStates & PlayingTool_Modality) Modal_TerminateState(PlayingTool_Modality);
  if (!Gesture_Client_CanInteractWithUser()) return;
  uint16_t group = 0, index = 0;
  Toolbox_GetActiveTool(&group, &index);
  const int32_t kind = gCurrentToolKind;
  Toolbox_SelectFirstFundamentalTool();
  if (!ActiveToolIs(group, index, kind) || !gFrontmostSketch) return;
  ActiveSketch front(gFrontmostSketch);
  if (gSketch->selectionHead) {
    DeselectAll();
  } else if (SoundButtonPlaying()) {
    Action_StopAllSoundButtons();
  } else if (gSketch->motion.motionList) {
    // The stopped roots are not selected, so that the next Escape goes on to the traces.
    UIC_StopGlobalSketchMotions_actionProc(0);
  } else {
    OS_ActionButtonRefresh(0);
  }
}
