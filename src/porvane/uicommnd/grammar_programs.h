// The selection-grammar programs of the menu commands, as constant data built at compile
// time, so that the command table's rows can carry each program's byte offset.
//
// A program is a run of variants; a variant is its size byte (itself included), conditions,
// and one terminal. The first variant whose conditions all hold decides the item, so the
// order below matters. Every program ends with an unconditional variant, its fallback.
// Programs that come out byte for byte equal are stored once and shared.
//
// Only command_table.cpp and selection_grammar.cpp read this header.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "gobjdefs/genus_table.h"
#include "porvane/uicommnd/command_table.h"

namespace grammar {

// Condition codes and terminals of a variant.
enum : uint8_t {
  // Seven bytes with its code, standing last in its variant. Text and argument can exceed a byte
  // and are split: Go(260, 14, 0, 0x40A2) is stored as 0, 4, 142, 1, 0, 64, 162, where 142 is
  // embellishment 14 plus the high-text bit 128, and 64 and 162 are the two halves of the
  // argument.
  kEnd = 0,           // terminal: text embellishment enabled action argHigh argLow
  // Takes 2 + 2n bytes, the pairs being read together. The first variant of command 1 asks for one
  // object that is a segment, stored as 1, 2, Object, 1, Segment, 1.
  kPools = 1,         // n (pool, count) x n
  // Mostly serves to rule out strays: Object = Point + 0 says that nothing but points is selected,
  // and Object = Straight + 1 leaves room for exactly one other object. An empty selection
  // satisfies the first form too, 0 = 0 + 0, so the programs put a pool count beside it, as
  // command 43 does with at least one Straight.
  kRelative = 2,      // pool1 pool2 c: pool1 = pool2 + c
  kIf = 3,            // k: condition k holds
  kIfNot = 4,         // k: condition k fails
  // Command 2 uses this to choose its wording: one crossing gives text 19 and two give text 20,
  // while another number of crossings goes on to the variants below.
  kCrossings = 5,     // c: the first two selected objects meet c times
  // Predicates are numbered apart from the conditions of kIf and kIfNot. Command 137 uses both
  // numberings: its first variant asks for predicate 18, its second for condition 18, and these
  // are different tests.
  kPredicate = 6,     // p: predicate p holds
  // Compares a pool with a sum of pools, where kSumCount compares a sum with a number. With Object
  // as g it says that every selected object falls in one of the listed pools, so those pools
  // should not overlap, or an object would be added twice.
  kSum = 7,           // g n g1 .. gn: pool g = pool g1 + .. + pool gn
  kNotPredicate = 8,  // p: predicate p fails
  // A two-byte terminal that takes the place of kEnd in the programs of commands 88 to 98. It
  // stores no text, enabled state or action, so code that walks a variant has to tell the two
  // terminals apart before reading on.
  kStyleSet = 9,      // terminal: s, the Shift byte of the style commands
  // The count byte comes before n here, whereas kSum has its pool in that place. It is encoded
  // like the count of a kPools pair, so 129 means a sum of at least 1.
  kSumCount = 10,     // count n g1 .. gn: the sum satisfies the count byte
};
// Has to equal the highest code of the enum above, so a code added there raises it as well. The
// range 0 to 10 also contains the two terminals, 0 and 9, in spite of the name.
constexpr uint8_t kLastConditionCode = 10;
// Count bytes: exactly n below 128, at least n from 128, at most n from 192.
constexpr uint8_t kAtLeast = 128;
constexpr uint8_t kAtMost = 192;
// The embellishment bit that adds 256 to a terminal's text byte.
constexpr uint8_t kHighText = 0x80;

// Bounds a whole program and not just one variant, because the variants are joined in the same
// Bytes. Command 14, with twelve variants, takes 166 bytes. Keeping the limit below 256 also
// guarantees that a variant's size fits its single size byte.
constexpr int32_t kProgramCapacity = 240;
// Must stay below 0xFFFF: offsets are held in 16 bits and that value marks a command without a
// program.
constexpr int32_t kTableCapacity = 8192;

// A byte string of fixed capacity, handled by value so that programs can be assembled in constant
// expressions. The first n bytes are in use, and the zeros after them carry no meaning. Writing
// beyond the capacity is not allowed in a constant expression, so a program that grows too long
// stops the build instead of being cut short.
struct Bytes {
  uint8_t b[kProgramCapacity]{};
  int32_t n = 0;
  constexpr Bytes() = default;
  // Braces select this constructor even for a single number: Bytes{5} is a string holding the one
  // byte 5, not a string of length 5. V and the loops in Pools and Sum depend on that.
  constexpr Bytes(std::initializer_list<int32_t> v) {
    // The cast keeps the low eight bits and reports nothing, so 300 would be stored as 44. Genus
    // values, counts, actions and condition numbers must therefore already lie in 0..255; wider
    // values are split beforehand, as Terminal does with its text and argument.
    for (int32_t x : v) b[n++] = static_cast<uint8_t>(x);
  }
};
// Copies the left operand and appends the used bytes of the right one, leaving both originals
// unchanged. The same operator works at two levels: inside V it joins conditions to their
// terminal, and between V calls it joins finished variants into a program. Order is kept in both
// cases, which matters because the first matching variant wins.
constexpr Bytes operator+(Bytes a, const Bytes& c) {
  for (int32_t i = 0; i < c.n; ++i) a.b[a.n++] = c.b[i];
  return a;
}

// One pair of a kPools condition. The count is already encoded as a count byte, so it should come
// from Eq, Ge or Le; a bare 129 would mean at least 1, not exactly 129.
struct PoolCount {
  int32_t genus;
  int32_t count;
};
// n must be below 128. Eq(Object, 0) is how a program asks for an empty selection, as in command
// 29.
constexpr PoolCount Eq(int32_t genus, int32_t n) { return {genus, n}; }
// n must be below 64, since the encoding shares one byte with Le: Ge(Point, 3) gives 131, but 64
// would give 192, which reads as at most 0.
constexpr PoolCount Ge(int32_t genus, int32_t n) { return {genus, kAtLeast + n}; }
// n must be below 64 for the sum to fit a byte: Le(Object, 3) gives 195. It admits smaller
// selections as well, so the programs that use it pin down other pools beside it.
constexpr PoolCount Le(int32_t genus, int32_t n) { return {genus, kAtMost + n}; }

// The pair count is taken from the list, so it cannot disagree with the pairs that follow.
// Pools({Ge(Point, 3)}) comes out as 1, 1, Point, 131.
constexpr Bytes Pools(std::initializer_list<PoolCount> pools) {
  Bytes out{kPools, static_cast<int32_t>(pools.size())};
  for (const PoolCount& p : pools) out = out + Bytes{p.genus, p.count};
  return out;
}
// pool a = pool b + c.
constexpr Bytes Rel(int32_t a, int32_t b, int32_t c) { return Bytes{kRelative, a, b, c}; }
constexpr Bytes If(int32_t k) { return Bytes{kIf, k}; }
constexpr Bytes IfNot(int32_t k) { return Bytes{kIfNot, k}; }
constexpr Bytes Crossings(int32_t c) { return Bytes{kCrossings, c}; }
constexpr Bytes Holds(int32_t p) { return Bytes{kPredicate, p}; }
constexpr Bytes Fails(int32_t p) { return Bytes{kNotPredicate, p}; }
// Produces 3 + n bytes. Sum(Object, {CircleInt, Circle}) in command 0 gives 7, Object, 2,
// CircleInt, Circle, and together with at least one CircleInt it accepts a mix of these two kinds
// and nothing else.
constexpr Bytes Sum(int32_t g, std::initializer_list<int32_t> parts) {
  Bytes out{kSum, g, static_cast<int32_t>(parts.size())};
  for (int32_t p : parts) out = out + Bytes{p};
  return out;
}
// Unlike Sum it puts no limit on what else is selected. Command 131 asks for at least one
// parameter of three kinds, stored as 10, 129, 3 and the three pools, and still matches when other
// objects are selected too. n follows the same limit as in Ge, below 64.
constexpr Bytes SumAtLeast(int32_t n, std::initializer_list<int32_t> parts) {
  Bytes out{kSumCount, kAtLeast + n, static_cast<int32_t>(parts.size())};
  for (int32_t p : parts) out = out + Bytes{p};
  return out;
}

// Terminals: an enabled item, a disabled one, the style commands' set.
constexpr Bytes Terminal(int32_t text, int32_t embellishment, int32_t enabled, int32_t action, int32_t argument) {
  // Text ids take nine bits, the low eight in the text byte and the ninth in the embellishment
  // byte. Text 257 becomes 1 with 0x80 set. The embellishment itself must stay below 0x80 so that
  // it does not read as the high bit, and ids of 512 and above cannot be represented.
  const int32_t high = text >= 256 ? kHighText : 0;
  // The argument is written high byte first and keeps 16 bits: 0x8001 becomes 0x80, 0x01. The
  // order has to match the layout given at kEnd.
  return Bytes{kEnd, text & 0xFF, embellishment | high, enabled, action, (argument >> 8) & 0xFF, argument & 0xFF};
}
// Enabled says how the item shows when this variant is chosen; it takes no part in the choice,
// which rests on the conditions alone.
constexpr Bytes Go(int32_t text, int32_t embellishment, int32_t action, int32_t argument) {
  return Terminal(text, embellishment, 1, action, argument);
}
// A disabled item still has a text, so the fallback names the wording to show while the selection
// does not fit. Action and argument are usually left at 0, but commands 58 and 65 give them in
// their disabled terminals as well. Off can also stand before the fallback: command 84 uses it to
// pick text 172 instead of 168 when condition 29 fails.
constexpr Bytes Off(int32_t text, int32_t embellishment = 0, int32_t action = 0, int32_t argument = 0) {
  return Terminal(text, embellishment, 0, action, argument);
}
// The style commands put the variant with condition 0 first and give it 1; their unconditional
// fallback gives 0.
constexpr Bytes StyleSet(int32_t shift) { return Bytes{kStyleSet, shift}; }

// A variant: its size byte before its conditions and terminal.
constexpr Bytes V(const Bytes& body) { return Bytes{body.n + 1} + body; }
// The parts are joined before the size is taken, so that one size byte covers them all. Wrapping
// each part in its own V would turn conditions into separate variants without a terminal. For
// command 1 the fallback is V(Off(4)): seven terminal bytes and the size make 8, 0, 4, 0, 0, 0, 0,
// 0.
constexpr Bytes V(const Bytes& a, const Bytes& b) { return V(a + b); }
constexpr Bytes V(const Bytes& a, const Bytes& b, const Bytes& c) { return V(a + b + c); }
constexpr Bytes V(const Bytes& a, const Bytes& b, const Bytes& c, const Bytes& d) { return V(a + b + c + d); }
// Five parts are the most a variant can be given as separate arguments; command 47 uses them all.
// A longer one can join some of its parts with + first, which yields the same bytes.
constexpr Bytes V(const Bytes& a, const Bytes& b, const Bytes& c, const Bytes& d, const Bytes& e) {
  return V(a + b + c + d + e);
}

// Pools by their genus names.
enum : int32_t {
  // An object counts in the pool of each genus it belongs to, so pools overlap: a single polygon
  // makes both Object and Polygon 1. The programs rely on this and treat Object as the size of the
  // whole selection. The names are unscoped within the namespace so that the rows stay short, and
  // their values must fit in a byte.
  Object = Object_Genus,
  gObject = gObject_Genus,
  Point = Point_Genus,
  Path = Path_Genus,
  Straight = Straight_Genus,
  Curved = Curved_Genus,
  Interior = Interior_Genus,
  PointOnPath = PointOnPath_Genus,
  Line = Line_Genus,
  Ray = Ray_Genus,
  Segment = Segment_Genus,
  Polygon = Polygon_Genus,
  CircleInt = CircleInt_Genus,
  Text = Text_Genus,
  Measure = Measure_Genus,
  Action = Action_Genus,
  MultiMeasure = MultiMeasure_Genus,
  Circle = Circle_Genus,
  MetaArc = MetaArc_Genus,
  SimpleArc = SimpleArc_Genus,
  ArcInterior = ArcInterior_Genus,
  UniMeasure = UniMeasure_Genus,
  Axis = Axis_Genus,
  CoordSys = CoordSys_Genus,
  DistanceMeasure = DistanceMeasure_Genus,
  AngleMeasure = AngleMeasure_Genus,
  ScalarMeasure = ScalarMeasure_Genus,
  IterateImage = IterateImage_Genus,
  Function = Function_Genus,
  FunctionPlot = FunctionPlot_Genus,
  CompositeText = CompositeText_Genus,
  MetaDerivative = MetaDerivative_Genus,
  DataFunction = DataFunction_Genus,
  ImportedPicture = ImportedPicture_Genus,
  ScalarParameter = ScalarParameter_Genus,
  DistanceParameter = DistanceParameter_Genus,
  AngleParameter = AngleParameter_Genus,
  Table = Table_Genus,
  UserEditableTable = UserEditableTable_Genus,
  FixedEntryTable = FixedEntryTable_Genus,
  AngleMarker = AngleMarker_Genus,
};

// Ties a program to the command id that indexes FlatTable::offset. Within a program the narrower
// variant has to stand first. With three points selected, command 14 chooses text 36 if predicate
// 1 holds and otherwise reaches text 38 in the next variant; with these two swapped, text 36 could
// not be chosen.
struct CommandProgram {
  int32_t command;
  Bytes program;
};

// The programs, by command id.
inline constexpr CommandProgram kCommandPrograms[] = {
    {0, V(Pools({Eq(Object, 1), Eq(Polygon, 1)}), Go(25, 0, 3, 0x0)) +
            V(Pools({Eq(Object, 1), Eq(CircleInt, 1)}), Go(27, 0, 3, 0x0)) +
            V(Pools({Eq(Object, 1), Eq(Path, 1)}), Go(23, 1, 3, 0x0)) +
            V(Pools({Ge(Polygon, 2)}), Rel(Object, Polygon, 0), Go(26, 0, 3, 0x0)) +
            V(Pools({Ge(CircleInt, 1)}), Sum(Object, {CircleInt, Circle}), Go(28, 0, 3, 0x0)) +
            V(Pools({Ge(Path, 2)}), Rel(Object, Path, 0), Go(24, 1, 3, 0x0)) + V(Off(22))},
    {1, V(Pools({Eq(Object, 1), Eq(Segment, 1)}), Go(4, 0, 0, 0xA)) +
            V(Pools({Ge(Segment, 1)}), Rel(Object, Segment, 0), Go(5, 0, 0, 0xA)) + V(Off(4))},
    {2, V(Pools({Eq(Object, 2), Eq(Straight, 2)}), Holds(4), Go(19, 0, 0, 0x27)) +
            V(Pools({Eq(Object, 2), Ge(Curved, 1)}), Sum(Object, {Straight, Circle, SimpleArc}), Crossings(1),
              Go(19, 0, 2, 0x0)) +
            V(Pools({Eq(Object, 2), Ge(Curved, 1)}), Sum(Object, {Straight, Circle, SimpleArc}), Crossings(2),
              Go(20, 0, 2, 0x0)) +
            V(Pools({Eq(Object, 2), Eq(Ray, 1), Eq(Polygon, 1)}), Holds(19), Go(21, 0, 0, 0x94)) +
            V(Pools({Eq(Object, 2), Eq(Ray, 1), Eq(Polygon, 1)}), Off(21)) +
            V(Pools({Eq(Path, 2)}), Holds(20), Go(19, 0, 68, 0x0)) +
            V(Pools({Eq(Path, 2)}), Holds(21), Go(20, 0, 68, 0x0)) + V(Off(19))},
    {3, V(If(7), Go(11, 0, 1, 0x2)) + V(Pools({Ge(Point, 3)}), Rel(Object, Point, 0), Go(12, 0, 1, 0x2)) +
            V(Off(11))},
    {4, V(Pools({Eq(Object, 2), Eq(Point, 1), Eq(Straight, 1)}), Go(2, 0, 0, 0x19)) +
            V(Pools({Eq(Point, 1), Ge(Straight, 1)}), Rel(Object, Straight, 1), Go(3, 0, 0, 0x19)) +
            V(Pools({Ge(Point, 1), Eq(Straight, 1)}), Rel(Object, Point, 1), Go(3, 0, 0, 0x1E)) + V(Off(2))},
    {5, V(Pools({Eq(Object, 2), Eq(Point, 1), Eq(Straight, 1)}), Go(0, 0, 0, 0x0)) +
            V(Pools({Eq(Point, 1), Ge(Straight, 1)}), Rel(Object, Straight, 1), Go(1, 0, 0, 0x0)) +
            V(Pools({Ge(Point, 1), Eq(Straight, 1)}), Rel(Object, Point, 1), Go(1, 0, 0, 0x5)) + V(Off(0))},
    {6, V(Pools({Eq(Object, 3), Eq(Point, 3)}), Fails(3), Go(10, 0, 0, 0x23)) +
            V(Pools({Le(Object, 3), Eq(Straight, 2)}), Sum(Object, {Ray, Segment, Point}), Holds(22),
              Go(10, 0, 0, 0xAB)) +
            V(Off(10))},
    {7, V(If(7), Go(6, 0, 0, 0xD)) + V(Off(6))},
    {8, V(Pools({Eq(Object, 2), Eq(Point, 1)}), Sum(Object, {Point, Segment, DistanceMeasure}), If(10),
          Go(7, 0, 0, 0xF)) +
            V(Pools({Ge(Object, 2), Eq(Point, 1)}), Sum(Object, {Point, Segment, DistanceMeasure}), If(10),
              Go(9, 0, 0, 0xF)) +
            V(Pools({Ge(Point, 1), Eq(Segment, 1)}), Rel(Object, Point, 1), Go(8, 0, 0, 0x14)) +
            V(Pools({Ge(Point, 1), Eq(DistanceMeasure, 1)}), Rel(Object, Point, 1), If(10), Go(8, 0, 0, 0x14)) +
            V(Off(7))},
    {9, V(Rel(Object, Point, 0), Pools({Ge(Point, 7)}), Go(14, 0, 0, 0x25)) +
            V(Rel(Object, Point, 0), Pools({Ge(Point, 3)}), Go(161, 9, 0, 0x25)) +
            V(Pools({Eq(Circle, 1), Eq(Object, 1)}), Go(15, 0, 0, 0x29)) +
            V(Rel(Object, Circle, 0), Pools({Ge(Circle, 2)}), Go(16, 0, 0, 0x29)) +
            V(Pools({Eq(SimpleArc, 1), Eq(Object, 1)}), Go(17, 13, 52, 0x0)) +
            V(Rel(Object, SimpleArc, 0), Pools({Ge(SimpleArc, 2)}), Go(18, 13, 52, 0x0)) + V(Off(13))},
    {10, V(If(16), Go(29, 0, 4, 0x0)) + V(Off(29))},
    {11, V(If(16), Go(30, 0, 4, 0x1)) + V(Off(30))},
    {12, V(If(16), Go(31, 0, 4, 0x2)) + V(Off(31))},
    {13, V(If(16), Go(32, 0, 4, 0x3)) + V(Off(32))},
    {14, V(Pools({Eq(Object, 2), Eq(Point, 2)}), Go(40, 0, 5, 0x3)) +
             V(Pools({Eq(Object, 2), Eq(Segment, 2)}), Go(35, 0, 5, 0x10)) +
             V(Pools({Eq(Point, 3), Eq(Object, 3)}), Holds(1), Go(36, 0, 5, 0x13)) +
             V(Pools({Eq(Point, 3), Eq(Object, 3)}), Go(38, 0, 5, 0x6)) +
             V(Pools({Ge(AngleMarker, 1)}), Go(45, 0, 5, 0xD)) +
             V(Pools({Le(Object, 3), Eq(Straight, 2)}), Sum(Object, {Ray, Segment, Point}), Holds(22),
               Go(39, 0, 5, 0xA)) +
             V(Pools({Ge(Point, 1)}), Go(37, 0, 5, 0x0)) + V(Pools({Ge(Straight, 1)}), Go(34, 0, 5, 0x1)) +
             V(Pools({Eq(ScalarMeasure, 1)}), If(10), Go(42, 0, 5, 0xE)) +
             V(Pools({Eq(DistanceMeasure, 1)}), If(10), Go(43, 0, 5, 0x20)) +
             V(Pools({Eq(AngleMeasure, 1)}), If(10), Go(44, 0, 5, 0xC)) + V(Off(33))},
    {22, V(Pools({Eq(Object, 2), Ge(PointOnPath, 1)}), Holds(0), Go(54, 0, 10, 0x0)) +
             V(Pools({Eq(Object, 3), Ge(Point, 1), Ge(Path, 1)}), Holds(0), Go(54, 0, 10, 0x0)) +
             V(Pools({Eq(Object, 1), Eq(Point, 1)}), Holds(17), Go(54, 0, 10, 0x1)) +
             V(Pools({Eq(ScalarParameter, 1), Eq(Object, 2)}), Holds(0), Go(55, 0, 10, 0x2)) +
             V(Pools({Eq(DistanceParameter, 1), Eq(Object, 2)}), Holds(0), Go(55, 0, 10, 0x2)) +
             V(Pools({Eq(AngleParameter, 1), Eq(Object, 2)}), Holds(0), Go(55, 0, 10, 0x2)) + V(Off(54))},
    {23, V(Pools({Ge(Object, 1)}), Go(65, 1, 11, 0x0)) + V(Off(64))},
    {29, V(If(9), Go(160, 0, 34, 0x8001)) + V(If(8), Pools({Eq(Object, 0)}), Go(159, 0, 34, 0x8000)) +
             V(If(22), IfNot(21), Go(80, 2, 18, 0x4000)) + V(Off(79))},
    {30, V(IfNot(26), Off(81)) + V(If(27), IfNot(3), Go(81, 0, 19, 0x0)) +
             V(If(27), IfNot(1), Go(81, 11, 19, 0x0)) + V(If(27), Go(81, 10, 19, 0x0)) +
             V(IfNot(3), Go(82, 1, 19, 0x0)) + V(IfNot(1), Go(82, 4, 19, 0x0)) +
             V(Pools({Ge(gObject, 1)}), Go(82, 3, 19, 0x0)) + V(Off(81))},
    {31, V(IfNot(9), If(20), Go(83, 0, 20, 0x4003)) +
             V(IfNot(9), If(8), Pools({Eq(Object, 0)}), Go(210, 0, 20, 0x8002)) + V(Off(83))},
    {32, V(IfNot(9), If(20), Go(84, 0, 20, 0x4001)) +
             V(IfNot(9), If(8), Pools({Eq(Object, 0)}), Go(211, 0, 20, 0x8000)) + V(Off(84))},
    {33, V(Pools({Ge(Object, 1)}), Go(86, 1, 21, 0x0)) + V(Off(85))},
    {35, V(Pools({Eq(Object, 1), Eq(Segment, 1)}), Go(88, 0, 0, 0x2C)) +
             V(Pools({Ge(Segment, 2)}), Rel(Object, Segment, 0), Go(89, 0, 0, 0x2C)) + V(Off(88))},
    {36, V(Pools({Eq(Object, 2), Eq(Point, 2)}), Go(90, 0, 0, 0x66)) +
             V(Pools({Eq(Object, 2), Eq(Point, 1), Eq(Straight, 1)}), Go(90, 0, 0, 0x2F)) +
             V(Pools({Ge(Object, 3), Eq(Point, 1), Ge(Straight, 2)}), Sum(Object, {Point, Straight}),
               Go(91, 0, 0, 0x2F)) +
             V(Pools({Ge(Object, 3), Ge(Point, 2), Eq(Straight, 1)}), Sum(Object, {Point, Straight}),
               Go(91, 0, 0, 0x34)) +
             V(Off(90))},
    {37, V(Pools({Eq(Object, 1)}), Sum(Object, {Polygon, ArcInterior}), Go(92, 0, 0, 0x39)) +
             V(Pools({Ge(Object, 2)}), Sum(Object, {Polygon, ArcInterior}), Go(93, 0, 0, 0x39)) + V(Off(92))},
    {38, V(Pools({Eq(Object, 1)}), Sum(Object, {Circle, CircleInt}), Go(94, 0, 0, 0x3C)) +
             V(Pools({Ge(Object, 2)}), Sum(Object, {Circle, CircleInt}), Go(95, 0, 0, 0x3C)) + V(Off(94))},
    {39, V(Pools({Eq(Object, 3), Eq(Point, 3)}), Go(96, 0, 0, 0x3F)) +
             V(Pools({Le(Object, 3), Eq(Straight, 2)}), Sum(Object, {Ray, Segment, Point}), Holds(22),
               Go(96, 0, 0, 0xA7)) +
             V(Pools({Eq(AngleMarker, 1), Eq(Object, 1)}), Go(96, 0, 0, 0xAF)) +
             V(Pools({Ge(AngleMarker, 2)}), Rel(Object, AngleMarker, 0), Go(97, 0, 0, 0xAF)) + V(Off(96))},
    {40, V(Pools({Eq(Object, 1)}), Sum(Object, {Interior, ArcInterior, Circle}), Go(98, 0, 0, 0x41)) +
             V(Pools({Ge(Object, 2)}), Sum(Object, {Interior, ArcInterior, Circle}), Go(99, 0, 0, 0x41)) +
             V(Off(98))},
    {41, V(Pools({Eq(MetaArc, 1)}), Rel(Object, MetaArc, 0), Go(100, 0, 0, 0x44)) +
             V(Pools({Ge(MetaArc, 2)}), Rel(Object, MetaArc, 0), Go(101, 0, 0, 0x44)) +
             V(Pools({Eq(Object, 3), Eq(Circle, 1), Eq(Point, 2)}), Holds(2), Go(100, 0, 0, 0x47)) +
             V(Pools({Eq(Object, 4), Eq(Circle, 1), Eq(Point, 3)}), Holds(2), Go(100, 0, 0, 0x47)) + V(Off(100))},
    {42, V(Pools({Eq(MetaArc, 1), Eq(Object, 1)}), Go(102, 0, 0, 0x4B)) +
             V(Pools({Ge(MetaArc, 2)}), Rel(Object, MetaArc, 0), Go(103, 0, 0, 0x4B)) +
             V(Pools({Eq(Object, 3), Eq(Circle, 1), Eq(Point, 2)}), Holds(2), Go(102, 0, 0, 0x4E)) +
             V(Pools({Eq(Object, 4), Eq(Circle, 1), Eq(Point, 3)}), Holds(2), Go(102, 0, 0, 0x4E)) + V(Off(102))},
    {43, V(Pools({Ge(Straight, 1)}), Rel(Object, Straight, 0), Go(104, 0, 0, 0x52)) + V(Off(104))},
    {44, V(Pools({Eq(Object, 1)}), Sum(Object, {Circle, CircleInt, MetaArc}), Go(105, 0, 0, 0x55)) +
             V(Pools({Ge(Object, 2)}), Sum(Object, {Circle, CircleInt, MetaArc}), Go(106, 0, 0, 0x55)) +
             V(Off(105))},
    {45, V(Pools({Eq(Object, 2), Eq(Segment, 2)}), Go(107, 0, 0, 0x58)) +
             V(Pools({Eq(Object, 3), Eq(Point, 3)}), Holds(1), Go(107, 0, 0, 0x58)) + V(Off(107))},
    {46, V(Go(108, 0, 40, 0x8000))},
    {47, V(If(0), Pools({Eq(Point, 1), Eq(Object, 1)}), If(29), Go(110, 0, 66, 0x4000)) +
             V(If(0), Pools({Ge(Point, 2)}), Rel(Object, Point, 0), If(29), Go(111, 0, 66, 0x4000)) +
             V(Pools({Ge(Point, 1)}), Rel(Object, Point, 0), If(29), Go(109, 0, 0, 0x68)) +
             V(If(0), Pools({Eq(Point, 1), Eq(Object, 1)}), Go(112, 0, 66, 0x4001)) +
             V(If(0), Pools({Ge(Point, 2)}), Rel(Object, Point, 0), Go(113, 0, 66, 0x4001)) +
             V(Pools({Ge(Point, 1)}), Rel(Object, Point, 0), Go(109, 0, 0, 0x72)) + V(Off(109))},
    {48, V(Pools({Eq(Object, 1)}), Sum(Object, {Line, Circle}), Go(114, 0, 41, 0x0)) +
             V(Pools({Ge(Object, 2)}), Sum(Object, {Line, Circle}), Go(115, 0, 41, 0x0)) + V(Off(114))},
    {50, V(If(11), Go(125, 0, 24, 0x0)) + V(Off(125))},
    {51, V(If(12), Go(126, 0, 24, 0x1)) + V(Off(126))},
    {52, V(Pools({Ge(Object, 1)}), IfNot(0), Go(127, 0, 25, 0x0)) +
             V(If(0), Pools({Ge(Object, 1)}), Go(128, 0, 25, 0xB)) + V(Off(127))},
    {53, V(If(22), Go(129, 0, 25, 0x2)) + V(Off(129))},
    {54, V(Rel(Object, Point, 0), Pools({Ge(Point, 2)}), Holds(6), Go(130, 0, 25, 0x3)) +
             V(Sum(Object, {Measure, Point}), Pools({Ge(Object, 2)}), Holds(23), Go(130, 0, 25, 0x3)) +
             V(Off(130))},
    {56, V(Rel(Object, Point, 0), Pools({Eq(Point, 1)}), Go(196, 0, 25, 0x4)) + V(Off(196))},
    {57, V(Pools({Eq(Object, 1), Eq(Function, 1)}), Go(131, 0, 25, 0x8)) +
             V(Pools({Eq(Object, 1), Eq(FunctionPlot, 1)}), Go(131, 0, 25, 0x8)) +
             V(Pools({Eq(Object, 2), Eq(Function, 2)}), Go(131, 0, 25, 0x9)) +
             V(Pools({Eq(Object, 2), Eq(FunctionPlot, 2)}), Go(131, 0, 25, 0x9)) +
             V(Pools({Eq(Object, 2), Eq(FunctionPlot, 1), Eq(Function, 1)}), Go(131, 0, 25, 0x9)) + V(Off(131))},
    {58, V(Pools({Eq(Point, 1), Eq(Object, 1)}), Go(149, 0, 26, 0x1)) +
             V(Pools({Eq(Object, 1), Eq(Circle, 1)}), Go(150, 0, 26, 0x8)) +
             V(Pools({Eq(Object, 1)}), Sum(Object, {Segment, DistanceMeasure}), If(10), Go(151, 0, 26, 0x2)) +
             V(Pools({Eq(Object, 2), Eq(Point, 1)}), Sum(Object, {Segment, DistanceMeasure, Point}), If(10),
               Go(151, 0, 26, 0x3)) +
             V(Pools({Eq(Object, 2)}), Sum(Object, {Segment, DistanceMeasure}), If(10), Go(152, 0, 26, 0x6)) +
             V(Pools({Eq(Object, 3), Eq(Point, 1)}), Sum(Object, {Segment, DistanceMeasure, Point}), If(10),
               Go(152, 0, 26, 0x7)) +
             V(Fails(11), Go(132, 0, 26, 0x0)) + V(Off(132, 0, 26, 0x0))},
    {59, V(Pools({Eq(Object, 1)}), Sum(Object, {Axis, Point, CoordSys, Circle}), Holds(12), Go(133, 0, 5, 0x18)) +
             V(Off(133))},
    {62, V(Pools({Eq(UniMeasure, 2), Eq(Object, 2)}), If(29), If(10), Go(141, 0, 0, 0x6C)) +
             V(Pools({Eq(UniMeasure, 2), Eq(Object, 2)}), If(10), Go(142, 0, 0, 0x6F)) + V(Go(139, 0, 29, 0x8000))},
    {63, V(Pools({Eq(Table, 1), Eq(Object, 1)}), Go(254, 0, 64, 0x0)) + V(Off(254))},
    {64, V(Pools({Eq(UniMeasure, 1), Ge(Path, 1)}), Rel(Object, Path, 1), Go(260, 14, 0, 0x40A2)) +
             V(Pools({Ge(UniMeasure, 2), Eq(Path, 1)}), Rel(Object, UniMeasure, 1), Go(262, 14, 0, 0x409D)) +
             V(Pools({Eq(Path, 1), Eq(Object, 1)}), Go(261, 1, 30, 0x4000)) +
             V(Pools({Eq(UniMeasure, 1), Eq(Object, 1)}), Go(261, 16, 30, 0x4000)) + V(Go(261, 16, 30, 0x8000))},
    {65, V(Pools({Eq(Function, 1), Eq(Object, 1)}), Go(207, 0, 50, 0x4000)) +
             V(Pools({Ge(Function, 2)}), Rel(Object, Function, 0), Go(208, 0, 50, 0x4000)) +
             V(Pools({Eq(Function, 0)}), Go(143, 0, 40, 0x8005)) + V(Off(143, 0, 40, 0x8005))},
    {70, V(If(7), Go(153, 0, 1, 0x47)) + V(Pools({Ge(Point, 3)}), Rel(Object, Point, 0), Go(154, 0, 1, 0x47)) +
             V(Off(153))},
    {71, V(If(7), Go(155, 0, 1, 0x48)) + V(Pools({Ge(Point, 3)}), Rel(Object, Point, 0), Go(156, 0, 1, 0x48)) +
             V(Off(155))},
    {73, V(If(0), If(23), Go(199, 0, 45, 0x0)) + V(IfNot(9), If(20), Go(158, 0, 33, 0x4002)) +
             V(IfNot(9), If(8), Pools({Eq(Object, 0)}), Go(212, 0, 33, 0x8000)) + V(Off(158))},
    {74, V(If(5), If(4), Pools({Ge(gObject, 2)}), Go(166, 0, 35, 0x0)) + V(If(5), If(4), Go(167, 0, 35, 0x0)) +
             V(If(5), Pools({Ge(gObject, 2)}), Go(164, 0, 35, 0x1)) + V(If(5), Go(165, 0, 35, 0x1)) + V(Off(164))},
    {75, V(Pools({Ge(Point, 1)}), Go(37, 0, 5, 0x0)) + V(Off(37))},
    {76, V(Pools({Ge(Straight, 1)}), Go(34, 0, 5, 0x1)) + V(Off(34))},
    {77, V(Pools({Ge(AngleMeasure, 1)}), If(10), Go(44, 0, 5, 0xC)) +
             V(Pools({Ge(AngleMarker, 1)}), Go(45, 0, 5, 0xD)) + V(Pools({Ge(Point, 3)}), Go(38, 0, 5, 0x6)) +
             V(Pools({Le(Object, 3), Eq(Straight, 2)}), Sum(Object, {Ray, Segment, Point}), Holds(22),
               Go(39, 0, 5, 0xA)) +
             V(Off(38))},
    {78, V(Pools({Ge(Segment, 2)}), Go(35, 0, 5, 0x10)) +
             V(Pools({Eq(Point, 3), Eq(Object, 3)}), Holds(1), Go(36, 0, 5, 0x13)) +
             V(Pools({Ge(ScalarMeasure, 1)}), If(10), Go(42, 0, 5, 0xE)) + V(Off(41))},
    {79, V(Pools({Ge(DistanceMeasure, 1)}), If(10), Go(43, 0, 5, 0x20)) + V(Off(43))},
    {80, V(Pools({Ge(Point, 2)}), Go(40, 0, 5, 0x3)) + V(Off(40))},
    {82, V(Pools({Eq(Object, 1)}), Go(176, 0, 37, 0x0)) + V(Off(176))},
    {84, V(If(29), Pools({Eq(Point, 1), Eq(Object, 1)}), Go(168, 0, 0, 0x5A)) +
             V(If(29), Pools({Ge(Point, 2)}), Rel(Object, Point, 0), Go(169, 0, 0, 0x5A)) +
             V(Pools({Eq(Point, 1), Eq(Object, 1)}), Go(172, 0, 0, 0xB2)) +
             V(Pools({Ge(Point, 2)}), Rel(Object, Point, 0), Go(173, 0, 0, 0xB2)) + V(IfNot(29), Off(172)) +
             V(Off(168))},
    {85, V(If(29), Pools({Eq(Point, 1), Eq(Object, 1)}), Go(170, 0, 0, 0x60)) +
             V(If(29), Pools({Ge(Point, 2)}), Rel(Object, Point, 0), Go(171, 0, 0, 0x60)) +
             V(Pools({Eq(Point, 1), Eq(Object, 1)}), Go(174, 0, 0, 0xB8)) +
             V(Pools({Ge(Point, 2)}), Rel(Object, Point, 0), Go(175, 0, 0, 0xB8)) + V(IfNot(29), Off(174)) +
             V(Off(170))},
    {86, V(Pools({Eq(Object, 2), Eq(Point, 2)}), Go(90, 0, 0, 0x66)) +
             V(Pools({Eq(Object, 2), Eq(Point, 1), Eq(Straight, 1)}), Go(90, 0, 0, 0x2F)) +
             V(Pools({Ge(Segment, 1)}), Rel(Object, Segment, 0), Go(88, 0, 0, 0x2C)) +
             V(Pools({Ge(Object, 1)}), Sum(Object, {Circle, CircleInt, MetaArc}), Go(105, 0, 0, 0x55)) +
             V(Pools({Eq(Object, 3), Eq(Circle, 1), Eq(Point, 2)}), Holds(2), Go(102, 0, 0, 0x4E)) +
             V(Pools({Eq(Object, 4), Eq(Circle, 1), Eq(Point, 3)}), Holds(2), Go(102, 0, 0, 0x4E)) + V(Off(179))},
    {87, V(Pools({Ge(Polygon, 1)}), Rel(Object, Polygon, 0), Go(92, 0, 0, 0x39)) +
             V(Pools({Ge(Object, 1)}), Sum(Object, {Circle, CircleInt}), Go(94, 0, 0, 0x3C)) + V(Off(92))},
    {88, V(If(0), StyleSet(1)) + V(StyleSet(0))},
    {89, V(If(0), StyleSet(1)) + V(StyleSet(0))},
    {90, V(If(0), StyleSet(1)) + V(StyleSet(0))},
    {91, V(If(0), StyleSet(1)) + V(StyleSet(0))},
    {92, V(If(0), StyleSet(1)) + V(StyleSet(0))},
    {93, V(If(0), StyleSet(1)) + V(StyleSet(0))},
    {94, V(If(0), StyleSet(1)) + V(StyleSet(0))},
    {95, V(If(0), StyleSet(1)) + V(StyleSet(0))},
    {96, V(If(0), StyleSet(1)) + V(StyleSet(0))},
    {97, V(If(0), StyleSet(1)) + V(StyleSet(0))},
    {98, V(If(0), StyleSet(1)) + V(StyleSet(0))},
    {99, V(If(0), If(15), Go(191, 12, 43, 0x1)) + V(If(15), Go(191, 12, 43, 0x0)) +
             V(Holds(9), Go(191, 12, 43, 0x0)) + V(Off(191))},
    {101, V(Pools({Eq(Object, 3), Eq(Point, 3)}), Go(96, 0, 0, 0x3F)) +
              V(Pools({Eq(Object, 3), Eq(Circle, 1), Eq(Point, 2)}), Holds(2), Go(100, 0, 0, 0x47)) +
              V(Pools({Eq(Object, 4), Eq(Circle, 1), Eq(Point, 3)}), Holds(2), Go(100, 0, 0, 0x47)) + V(Off(96))},
    {103, V(Pools({Ge(Action, 1)}), Rel(Object, Action, 0), Go(202, 0, 25, 0x7)) + V(Off(202))},
    {104, V(Pools({Eq(UniMeasure, 1), Eq(Text, 1)}), If(19), Go(205, 0, 47, 0x0)) +
              V(Pools({Eq(UniMeasure, 3), Eq(Text, 3)}), If(19), Go(205, 0, 47, 0x1)) + V(Off(205))},
    {105, V(If(0), If(2), Go(206, 0, 48, 0x1)) + V(If(2), Go(206, 0, 48, 0x0)) + V(Holds(9), Go(206, 0, 48, 0x1)) +
              V(Off(206))},
    {106, V(If(24), Holds(7), Go(204, 0, 49, 0x0)) + V(Go(203, 0, 49, 0x1))},
    {107, V(Go(209, 0, 40, 0x8001))},
    {112, V(Holds(10), Go(217, 0, 53, 0x0)) + V(Pools({Ge(Object, 1)}), Fails(8), Go(217, 0, 53, 0x0)) +
              V(Off(217))},
    {113, V(Holds(10), Go(218, 0, 54, 0x0)) + V(Pools({Ge(Object, 1)}), Fails(8), Go(218, 0, 54, 0x0)) +
              V(Off(218))},
    {115, V(Holds(10), Go(231, 0, 21, 0x0)) + V(Pools({Ge(Object, 1)}), Fails(8), Go(230, 1, 21, 0x0)) +
              V(Off(231))},
    {116, V(Pools({Eq(Circle, 1), Eq(Point, 2), Eq(Object, 3)}), Holds(2), Go(220, 0, 0, 0x7A)) +
              V(Pools({Eq(Point, 3), Eq(Object, 3)}), Holds(2), Go(220, 0, 0, 0x7E)) + V(Off(220))},
    {117, V(Pools({Eq(Point, 3), Eq(Object, 3)}), Fails(1), Go(221, 0, 0, 0x80)) + V(Off(221))},
    {118, V(Pools({Eq(Function, 1), Eq(Object, 1)}), Go(222, 0, 51, 0x4000)) +
              V(Pools({Ge(Function, 2)}), Rel(Object, Function, 0), Go(223, 0, 51, 0x4000)) + V(Off(222))},
    {119, V(If(0), Pools({Ge(UniMeasure, 1), Ge(Object, 2)}), Holds(15), Go(225, 0, 61, 0x100)) +
              V(If(25), Go(224, 0, 61, 0x0)) +
              V(Pools({Eq(IterateImage, 1), Eq(Object, 1)}), Holds(13), Go(226, 0, 0, 0x8F)) +
              V(Pools({Ge(IterateImage, 1)}), Rel(Object, IterateImage, 0), Holds(13), Go(227, 0, 0, 0x8F)) +
              V(If(0), Off(225)) + V(Off(224))},
    {120, V(Pools({Eq(ScalarParameter, 1)}), If(13), Go(194, 0, 40, 0x400A)) +
              V(Pools({Eq(AngleParameter, 1)}), If(13), Go(194, 0, 40, 0x400A)) +
              V(Pools({Eq(DistanceParameter, 1)}), If(13), Go(194, 0, 40, 0x400A)) +
              V(Pools({Eq(UniMeasure, 1), Eq(Object, 1)}), If(13), Go(192, 0, 40, 0x4002)) +
              V(Pools({Eq(Function, 1), Eq(Object, 1), Eq(MetaDerivative, 0), Eq(DataFunction, 0)}),
                Go(193, 0, 40, 0x4003)) +
              V(Pools({Ge(Action, 1), Ge(Object, 2)}), Holds(24), Go(282, 0, 80, 0x4001)) + V(Off(236))},
    {121, V(Pools({Eq(Object, 2), Eq(Point, 2)}), Go(247, 0, 0, 0x88)) + V(Off(247))},
    {122, V(Pools({Eq(Straight, 1), Eq(Object, 1)}), Go(248, 0, 0, 0x8B)) +
              V(Pools({Ge(Straight, 2)}), Rel(Object, Straight, 0), Go(249, 0, 0, 0x8B)) + V(Off(248))},
    {124, V(Pools({Ge(Object, 1)}), If(6), Go(255, 1, 65, 0x0)) +
              V(If(0), Pools({Eq(Object, 0)}), Go(257, 0, 65, 0x0)) + V(Off(256))},
    {125, V(Pools({Ge(Object, 1)}), Sum(Object, {UniMeasure, MultiMeasure, CompositeText}), Go(251, 0, 0, 0x92)) +
              V(Off(251))},
    {126, V(Pools({Eq(UserEditableTable, 1), Eq(Object, 1)}), Go(252, 0, 62, 0x0)) + V(Off(252))},
    {127, V(Pools({Eq(UserEditableTable, 1), Eq(Object, 1)}), Holds(16), Go(253, 0, 63, 0x0)) + V(Off(253))},
    {128, V(Pools({Eq(Object, 1), Eq(PointOnPath, 1)}), Go(258, 0, 67, 0x4000)) +
              V(Pools({Ge(PointOnPath, 1)}), Rel(Object, PointOnPath, 0), Go(259, 0, 67, 0x4000)) +
              V(If(0), Pools({Eq(Object, 2), Eq(Point, 1), Eq(Path, 1)}), Go(258, 0, 0, 0x98)) +
              V(If(0), Pools({Eq(Path, 1), Ge(Point, 2)}), Rel(Object, Point, 1), Go(259, 0, 0, 0x98)) + V(Off(258))},
    {131, V(SumAtLeast(1, {ScalarParameter, AngleParameter, DistanceParameter}), Go(265, 0, 70, 0x0)) + V(Off(265))},
    {132, V(SumAtLeast(1, {ScalarParameter, AngleParameter, DistanceParameter}), Go(266, 0, 70, 0x1)) + V(Off(266))},
    {133, V(If(28), Go(267, 0, 71, 0x0)) + V(Off(267))},
    {134, V(If(28), Go(268, 0, 71, 0x1)) + V(Off(268))},
    {135, V(SumAtLeast(1, {IterateImage, FixedEntryTable}), Holds(14), Go(228, 0, 72, 0x0)) + V(Off(228))},
    {136, V(SumAtLeast(1, {IterateImage, FixedEntryTable}), Holds(14), Go(229, 0, 72, 0x1)) + V(Off(229))},
    {137, V(Pools({Eq(Point, 1), Eq(Object, 1)}), Holds(18), Go(280, 0, 73, 0x1)) +
              V(Pools({Eq(Point, 2), Eq(Object, 2)}), If(18), Holds(0), Go(280, 0, 73, 0x2)) +
              V(Pools({Eq(Point, 2), Eq(Object, 2)}), Holds(0), Go(279, 0, 73, 0x0)) + V(Off(279))},
    {139, V(If(17), Go(0, 15, 0, 0x0)) + V(Off(0, 15))},
    {140, V(Pools({Eq(ImportedPicture, 1), Eq(Polygon, 1), Eq(Object, 2)}), Go(239, 8, 75, 0x0)) + V(Off(240))},
    {147, V(Pools({Eq(ImportedPicture, 1), Eq(Object, 1)}), Go(276, 1, 77, 0x0)) + V(Off(275))},
};

// The flat table and every command's offset into it (0xFFFF for commands without one).
struct FlatTable {
  // The programs stand end to end, with neither lengths nor end markers between them. A walk
  // through a program therefore stops at its unconditional last variant; without one it would run
  // on into the bytes of the next program.
  uint8_t bytes[kTableCapacity]{};
  // Bytes in use, and so also the offset at which the next new program is placed.
  int32_t size = 0;
  // Indexed by command id, not by position in kCommandPrograms, which skips ids such as 15 to 21.
  uint16_t offset[kUICCommandCount]{};
};

// Compares as many bytes as b has and knows nothing of the length of the program at a. The caller
// must compare the lengths first, or a longer program that merely begins with b would pass as
// equal.
constexpr bool SameBytes(const uint8_t* a, const Bytes& b) {
  for (int32_t i = 0; i < b.n; ++i)
    if (a[i] != b.b[i]) return false;
  return true;
}

// Places the programs in list order, reusing the offset of an equal earlier one and appending the
// bytes otherwise. Commands 88 to 98 show the sharing: their program is the eight bytes 5, 3, 0,
// 9, 1, 3, 9, 0, stored once for command 88 and pointed to by the ten commands after it.
constexpr FlatTable BuildTable() {
  FlatTable t;
  // Offset 0 belongs to the first program, so zero cannot stand for a missing one. Commands absent
  // from the list, such as 15, keep this mark.
  for (uint16_t& o : t.offset) o = 0xFFFF;
  // Each command should be listed once. A second entry would replace the offset of the first, and
  // the search below, which finds an earlier program's bytes through its command's offset, would
  // then compare the wrong ones.
  for (const CommandProgram& p : kCommandPrograms) {
    int32_t found = -1;
    for (const CommandProgram& earlier : kCommandPrograms) {
      // Stops at the program being placed, so it is compared with entries before it and not with
      // itself; its own offset is still 0xFFFF at this point.
      if (&earlier == &p) break;
      // Already set, since entries are placed in list order. It may itself be a shared offset,
      // which makes no difference because the bytes there are equal.
      const uint16_t at = t.offset[earlier.command];
      // The length test comes first and guards SameBytes, keeping the comparison within the
      // earlier program.
      if (earlier.program.n == p.program.n && SameBytes(t.bytes + at, p.program)) {
        found = at;
        break;
      }
    }
    // No equal program was found, so this one goes at the end. Command 0 takes 99 bytes from
    // offset 0, which puts command 1 at 99; its 38 bytes put command 2 at 137.
    if (found < 0) {
      found = t.size;
      for (int32_t i = 0; i < p.program.n; ++i) t.bytes[t.size++] = p.program.b[i];
    }
    // The cast loses nothing, because an offset is below kTableCapacity. An id outside 0..180
    // would index past the array, which a constant expression rejects at build time.
    t.offset[p.command] = static_cast<uint16_t>(found);
  }
  return t;
}

// Being constexpr, it is built entirely by the compiler, so ProgramOffset can be used in constant
// initializers. Being inline, it is one object shared by the sources that include this header, so
// offsets and bytes come from the same table.
inline constexpr FlatTable kTable = BuildTable();
// Also keeps offsets clear of the 0xFFFF mark, as 8192 is far below it.
static_assert(kTable.size <= kTableCapacity);

// The param of a grammar command's row: its program's offset.
constexpr uint16_t ProgramOffset(int32_t command) { return kTable.offset[command]; }

}  // namespace grammar
