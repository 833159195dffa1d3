// Custom transformations: named mappings a user defines from a pre-image point to an image
// point, applied to the selection from the Transform menu. Sketches keep no definitions yet,
// so every index names none.
#pragma once

#include <cstdint>

constexpr int32_t kCustomTransformNameUnits = 256;

// The name of custom transformation index of the current sketch, terminated in
// kCustomTransformNameUnits units; empty when there is none.
void CustomTransform_GetName(int32_t index, char16_t* name);
// Applies custom transformation index to the current sketch's selection; nothing when the
// transformation does not exist or its map does not fit the selection.
void CustomTransform_ApplyTransformToSelection(int32_t index);
