#include "paths/path_pair.h"

int PathPair_AddStitchIntersection(PathPair* pair, const DPoint* point, double firstParameter, int32_t client,
                                   double secondParameter, int32_t edge) {
  if (pair->count < 0 || pair->count >= kPathPairMaxIntersections) return 0;
  pair->intersections[pair->count++] = PathStitchIntersection{*point, firstParameter, secondParameter, client, edge};
  return 1;
}
