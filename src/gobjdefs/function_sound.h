// Functions heard as sound: the value of a function at t seconds after the start is the
// sample at t. Samples come from the function's bulk evaluator, a buffer at a time, into
// two alternating play buffers per channel; an edit while the sound plays fades linearly
// from the old values to the new ones across the first changed buffer. Before a hear
// button is made, the function is sampled for twenty seconds to judge whether it is likely
// to be heard.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/os/os_sound.h"

// Audibility diagnoses (soft errors of table 9).
constexpr int32_t kSoundDiag_NoOscillation = 419;
constexpr int32_t kSoundDiag_TooSlow = 420;
constexpr int32_t kSoundDiag_TooQuiet = 421;
constexpr int32_t kSoundDiag_Clipped = 422;

// 0 with *state, 100 (memory) or the output's start-up error with *state none.
int32_t Sound_StartPlayingFunction(GObj function, GObj second, SoundState** state);
// Refills and requeues the played buffers. 0 while the sound plays; otherwise the output
// failed and the sound has been stopped and disposed.
int32_t Sound_ServicePlayback(SoundState* state);
// Stops the output and disposes the state.
void Sound_Stop(SoundState* state);

// The values of the next buffer of every channel, precomputed into their mix buffers.
void Sound_PrecomputeNextBuffer(SoundState* state);
// Fills play buffer b of every channel, then moves on one buffer and precomputes again.
void Sound_FillPlayBuffer(SoundState* state, int32_t buffer);

int allocateChannel(SoundState* state, int32_t channel, GObj function);
void Sound_FreeChannel(SoundState* state, int32_t channel);
void Sound_DisposeState(SoundState* state);

// Samples the function for the seconds in blocks of a tenth of a second: the turning
// points, the most in one block, and the largest and smallest magnitudes from the first
// defined sample on. Whether any sample was defined.
bool DiagnoseAcousticCharacteristics(GObj function, int32_t seconds, int32_t* oscillations, int32_t* mostChanges,
                                     double* largest, double* smallest);
// 0, or one of 419-422.
int32_t Sound_DiagnoseAudibility(GObj function);
// Whether to go on making a hear button for the function (asks about doubtful ones).
bool Sound_ConfirmSoundButtonFunction(GObj function);
