// Scripts built in code, for the tests of custom tools: a ScriptBuilder makes a script
// sketch, adds givens (free points, or placeholders that carry another genus, as a recorded
// tool keeps them) and productions over earlier script objects, and finishes the script's
// records as a reader would (givens sorted assumed-first, the table built, no new objects
// allowed). It disposes the script at its end. Every call leaves the current sketch as it
// found it.
#pragma once

#include <initializer_list>
#include <vector>

#include "scripts/playback.h"
#include "scripts/script.h"
#include "support/kinds_fixture.h"

class ScriptBuilder {
 public:
  explicit ScriptBuilder(const char16_t* name = u"Tool");
  ~ScriptBuilder();
  ScriptBuilder(const ScriptBuilder&) = delete;
  ScriptBuilder& operator=(const ScriptBuilder&) = delete;

  // A given of the genus: a defined free point for point genera, else an undefined free
  // point carrying the genus. With a label it has that user label; assumed sets its flag.
  GObj Given(int32_t genus, const char16_t* label = nullptr, int assumed = 0);
  // A production of the relation over earlier script objects, with the doubles as its data.
  GObj Production(int32_t relation, std::initializer_list<GObj> parents, std::initializer_list<double> data = {});
  // Gives the script object a user label (shown when asked).
  void Label(GObj sobj, const char16_t* text, int shown = 0);
  void Assume(GObj sobj, int assumed = 1);
  // Records the givens in the order they were added, sorts the assumed ones first and builds
  // the table. Returns the script.
  Sketch* Finish();
  // Finishes the script and hands it to the caller (a book or a script table), which
  // disposes it; the builder no longer does.
  Sketch* Release();

  Sketch* script() const { return script_; }
  // Runs the function with the script current.
  template <typename F>
  void InScript(F f) {
    Sketch* previous = nullptr;
    Sketch_activate(script_, &previous);
    f();
    Sketch_activate(previous, nullptr);
  }

 private:
  Sketch* script_;
  std::vector<GivenInfo> givens_;
};

// Tests of playing scripts into the fixture's sketch, which is frontmost.
class PlaybackTest : public KindsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Initialises the state for the script (no reserve, with a derivatives thread), puts the
  // objects into the given cells in givensInfo order with the existed flag, and produces
  // every production in table order while playing (source 5). Returns the first error (the
  // productions before it stay); the state stays for the test to read and dispose.
  int32_t Play(Sketch* script, std::initializer_list<GObj> givens, int rerandomize = 0);
  // The object produced for (or matched to) the script object.
  GObj Produced(GObj sobj);

  PlaybackState state{};
};
