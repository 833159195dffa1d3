// Resumable base64 encoding: the state carries the unfinished group from one call to the next.
#include "porvane/text/base64.h"

namespace {
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

// The state must pass through here before its first block, because encoding resumes from whatever
// step and carry it holds.
void Base64_InitEncodeState(Base64EncodeState* state) { *state = {0, 0, 0}; }

char Base64_EncodeValue(uint8_t value) { return value > 63 ? '=' : kBase64Alphabet[value]; }

// Calls can split the input anywhere, since the switch resumes at the saved step. The bytes 4D 61
// 6E give 19, 22, 5 and 46, which is "TWFu", whether they come in one call or three.
int32_t Base64_EncodeBlock(const uint8_t* input, int32_t length, char* output, Base64EncodeState* state) {
  char* out = output;
  for (int32_t i = 0; i < length; ++i) {
    const uint8_t byte = input[i];
    switch (state->step) {
      case 0:
        *out++ = Base64_EncodeValue(byte >> 2);
        state->carry = static_cast<uint8_t>((byte & 3) << 4);
        state->step = 1;
        break;
      case 1:
        *out++ = Base64_EncodeValue(state->carry | (byte >> 4));
        state->carry = static_cast<uint8_t>((byte & 15) << 2);
        state->step = 2;
        break;
      default:
        *out++ = Base64_EncodeValue(state->carry | (byte >> 6));
        *out++ = Base64_EncodeValue(byte & 63);
        ++state->groupCount;
        state->step = 0;
        break;
    }
  }
  return static_cast<int32_t>(out - output);
}

// A lone byte 4D leaves carry 16, so the output is "TQ==". This group is not added to groupCount.
int32_t Base64_EncodeBlockEnd(char* output, Base64EncodeState* state) {
  char* out = output;
  if (state->step == 1) {
    *out++ = Base64_EncodeValue(state->carry);
    *out++ = '=';
    *out++ = '=';
  } else if (state->step == 2) {
    *out++ = Base64_EncodeValue(state->carry);
    *out++ = '=';
  }
  // Clearing the step makes a second call write nothing and lets the state begin new data.
  state->step = 0;
  state->carry = 0;
  return static_cast<int32_t>(out - output);
}
