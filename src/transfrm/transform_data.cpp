#include "transfrm/transform_data.h"

int TransformDataThreadsEquivalent(int32_t, WebThread a, WebThread b) { return Web_ThreadsEqual(a, b, 0, nullptr); }
