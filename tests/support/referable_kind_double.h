// Merged captions in tests: a kind whose objects may be referred to (through kind slot 29)
// with what each object offers and answers under the test's control, and merged captions
// made from markup over providers. One double at a time; it lives inside a SketchTest.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "books/embedded_text.h"
#include "support/sketch_fixture.h"

// What one provider offers and answers.
struct FakeProvider {
  std::vector<EmbeddedTextAppearance> appearances;  // the variant list
  int32_t followsChanges = 1;
  int32_t mustRebuild = 0;
  int32_t notAvailable = 0;
  bool refuse = false;      // GetCurrentAppearance answers none
  std::string name = "p";   // the appearance is the text "<name><selector>#<changeCount>"
  int32_t appearanceCalls = 0;
};

class ReferableKindDouble {
 public:
  // Gives the kind (points unless told) the double's embedded-text service, and the text
  // kind its text part, in the overrides' rows.
  explicit ReferableKindDouble(ProcOverrides& overrides, int32_t kind = PointKind);
  ~ReferableKindDouble();
  ReferableKindDouble(const ReferableKindDouble&) = delete;
  ReferableKindDouble& operator=(const ReferableKindDouble&) = delete;

  FakeProvider& operator[](GObj provider) { return providers_[provider]; }
  // The text an appearance shows now.
  static std::string AppearanceText(GObj provider, int32_t selector);
  int32_t TotalAppearanceCalls() const;

  static const EmbeddedTextService kService;

 private:
  std::map<GObj, FakeProvider> providers_;
  friend struct ReferableKindDoubleAccess;
};

// A merged caption (CompositeText_C unless told) of the markup over the parents, added to
// the sketch, its map built; none when it cannot be made.
GObj TestMergedCaption(const std::string& markup, std::initializer_list<GObj> parents,
                       int32_t relation = CompositeText_C);
// The texts that the caption's references show, in tree order ("" for one without a case).
std::vector<std::string> TestShownReferences(GObj caption);
// The identifiers of the switch nodes of the tree, in tree order.
std::vector<int32_t> TestReferenceIdentifiers(MemRef root);
