// The calculations of version-3 documents: their 16-bit tokens, with numbers, reals, units
// and parent references of the older calculator, into the current calculator's tokens.
#pragma once

#include <cstdint>
#include <vector>

// What the conversion needs of the document and the sketch.
struct V3TokenContext {
  bool bigEndian = false;   // the words (and the reals that follow their tokens) are big-endian
  int32_t distanceUnit = 0;  // the sketch's: 0 pixels, 1 cm, 2 inches
  int32_t angleUnit = 0;     // the sketch's: 0 radians, 1 degrees, 2 directed degrees
  int32_t parentCount = 0;   // parent references must name one of these
  // Finds or makes the x (axis 0) or y (1) coordinate measurement of what the parent
  // measures, adds it to the calculation's parents and gives its index. 0, or the code that
  // leaves the calculation out. Without it coordinates leave the calculation out (12).
  int32_t (*coordinate)(void* client, int32_t parent, int32_t axis, int32_t* index) = nullptr;
  void* client = nullptr;
};

// Converts count 16-bit words of version-3 tokens (a real takes the two words after its
// token) into current tokens appended to *out. 0, or 12 when the calculation cannot be read
// by this version (an unknown token, a follower missing, a reference to no parent, polar
// coordinates, the coordinates of a point).
int32_t V3_ConvertTokens(const uint8_t* words, int32_t count, const V3TokenContext& context,
                         std::vector<uint16_t>* out);
// After coordinates added parents: removes each parent that occurs again after its first
// occurrence (references to it go to the first one) and then each parent no token names;
// references to later parents move down. 0, or 12 when a reference would be left naming no
// parent.
int32_t V3_PruneRepeatedParents(std::vector<uint32_t>* parents, std::vector<uint16_t>* tokens);
