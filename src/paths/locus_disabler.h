// The analysis behind the Locus command. For a selection of two or three objects an idle job
// finds which selected object drives (a point, or a parameter when two are selected), which
// is traced (a vectorizable descendant of the driver) and which path carries a point driver
// (a path candidate that does not move with it). It does one driver candidate a tick and
// keeps the Locus command's menu text and enabled state right for the result, and the
// Define Custom Transform command's enabled state, which needs the same analysis.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/jobs.h"

constexpr int32_t kLocusDisablerPriority = 10;
constexpr int32_t kLocusCommandID = 22;
constexpr int32_t kDefineCustomTransformCommandID = 137;
constexpr uint16_t kNoCommandSlot = 0xFFFF;
constexpr int32_t kLocusDisablerCandidates = 3;

// The one analysis of the program.
struct LocusDisablerState {
  Job job;
  int32_t found;           // the last complete analysis found a configuration
  int32_t selectionStamp;  // the sketch's selection counter when the analysis began
  const void* sketch;      // the sketch whose selection was analysed
  int32_t phase;           // 0 gather; k >= 1 test the k-th driver candidate
  GObj drivers[kLocusDisablerCandidates];
  int32_t driverCount;
  GObj targets[kLocusDisablerCandidates];
  int32_t targetCount;
  GObj paths[kLocusDisablerCandidates];
  int32_t pathCount;
  GObj chosenDriver;
  GObj chosenTarget;
  GObj chosenPath;  // none for a parameter driver
  int32_t pointDriverSeen;  // some point candidate has a descendant target
  uint16_t locusSlot;       // registered command slots, kNoCommandSlot for none
  uint16_t customTransformSlot;
};

// Starts (start 1) or stops (start 0) the analysis for the slot's command, which must be the
// Locus command or the Define Custom Transform command when starting. A start for a
// selection already being analysed only records the slot.
void LocusDisablingIdleJobControl(uint16_t slot, int32_t start);
// Runs a queued analysis to its end; whether some point driver has a descendant target.
int32_t LocusDisabler_RunToCompletion();
// The job procedure: one phase a tick; 1 while work remains.
int32_t LocusDisabler_JobTick(Job* job, int32_t runToCompletion);

// The analysis, read by the Locus command and by tests.
const LocusDisablerState& LocusDisabler_State();
// Whether the found configuration still belongs to the current sketch's selection.
bool LocusDisabler_FoundForCurrentSelection();
