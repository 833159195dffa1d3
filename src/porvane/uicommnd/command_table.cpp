// The command table and the universal maps, as data.
//
// Invariant: the two maps and the rows' menu tokens describe one bijection between the
// stored ids that menu sets use and the commands that have one; UIC_CheckCommandTable
// proves it at start-up, so a menu set can never reach the wrong command.
#include "porvane/uicommnd/command_table.h"

#include <cstdio>

#include "porvane/debug/porv_assert.h"
#include "porvane/uicommnd/grammar_programs.h"

namespace {

constexpr int32_t kUniversalCommandCount = 147;  // stored ids 0..146
constexpr int32_t kExtraCommandCount = 36;

// The param of the static appearance procedures: the text id above the action index.
constexpr uint16_t S(uint16_t text, uint16_t action) { return static_cast<uint16_t>(text << 7 | action); }
// Menu tokens: a universal id, an extra-map index, none (context-menu commands).
constexpr uint16_t M(uint16_t universal) { return kUICMenuToken_Main | universal; }
constexpr uint16_t X(uint16_t index) { return kUICMenuToken_Extra | index; }
constexpr uint16_t kNone = 0;
// The param of a grammar command: the offset of its program in the grammar table.
constexpr uint16_t G(int32_t command) { return grammar::ProgramOffset(command); }

// Stored id -> command id; 181 for the commands that no longer exist.
constexpr uint8_t gUniversalToLocalCommandMap[kUniversalCommandCount] = {
      0,   1,   2,   3,   4,   5,   6,   7,   8,   9,  // 0..
     10,  11,  12,  13,  14,  15,  16,  19,  20,  22,  // 10..
     23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  // 20..
     33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  // 30..
     43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  // 40..
     53,  54,  55,  56,  58,  59,  60,  61,  62,  65,  // 50..
     66,  67,  68,  70,  71,  72,  73,  74,  75,  76,  // 60..
     77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  // 70..
     87,  89,  92,  93, 181, 181, 181,  99, 101, 102,  // 80..
    103, 104, 106, 107, 108, 109, 110, 111, 112, 113,  // 90..
    114, 115, 116, 117, 118, 119, 105, 120, 100, 121,  // 100..
    122, 123, 125, 126, 127, 124,  69, 128,  57, 129,  // 110..
    130, 131, 132, 133, 134, 135, 136,  90,  88,  94,  // 120..
     91,  95,  96,  97,  98, 137, 138, 139, 140,  17,  // 130..
    147,  64,  63, 148, 149,  18,  21,                 // 140..
};

// Extra index -> command id: the debugging and report commands.
constexpr uint8_t gExtraToLocalCommandMap[kExtraCommandCount] = {
    150, 151, 152, 153, 181, 181, 181, 181, 181, 154,  // 0..
    155, 156, 157, 158, 159, 160, 161, 162, 163, 164,  // 10..
    165, 166, 167, 168, 169, 170, 171, 172, 173, 174,  // 20..
    175, 176, 177, 178, 180, 179,                      // 30..
};

const UIC_CommandRow* sRows = UIC_CommandTable;

}  // namespace

// Param, family, appearance procedure, flags, menu token, first text; one row per command id.
const UIC_CommandRow UIC_CommandTable[kUICCommandCount] = {
    {   G(  0),  1,  1, 0x00, M(  0),  22},  //   0 &Point on Object
    {   G(  1),  1,  1, 0x00, M(  1),   4},  //   1 &Midpoint
    {   G(  2),  1,  1, 0x00, M(  2),  19},  //   2 &Intersection
    {   G(  3),  1,  1, 0x00, M(  3),  11},  //   3 &Segment
    {   G(  4),  1,  1, 0x00, M(  4),   2},  //   4 Parall&el Line
    {   G(  5),  1,  1, 0x00, M(  5),   0},  //   5 Perpen&dicular Line
    {   G(  6),  1,  1, 0x00, M(  6),  10},  //   6 Angle &Bisector
    {   G(  7),  1,  1, 0x00, M(  7),   6},  //   7 &Circle by Center+Point
    {   G(  8),  1,  1, 0x00, M(  8),   7},  //   8 Circle by Center+&Radius
    {   G(  9),  1,  1, 0x00, M(  9),  13},  //   9 I&nterior
    {   G( 10),  1,  1, 0x00, M( 10),  29},  //  10 &Translate…
    {   G( 11),  1,  1, 0x00, M( 11),  30},  //  11 &Rotate…
    {   G( 12),  1,  1, 0x00, M( 12),  31},  //  12 &Dilate…
    {   G( 13),  1,  1, 0x00, M( 13),  32},  //  13 Re&flect
    {   G( 14),  1,  1, 0x03, M( 14),  33},  //  14 &Mark
    {S( 46,  6),  0,  0, 0x01, M( 15),  46},  //  15 &Quit
    {S( 47,  7),  0,  0, 0x00, M( 16),  47},  //  16 &Open…
    {S( 48,  8),  0,  0, 0x00, M(139),  48},  //  17 Open from &Lesson Service…
    {S( 49,  8),  0,  0, 0x00, M(145),  49},  //  18 Open from &Sharing Service…
    {         0,  4, 14, 0x05, M( 17),  51},  //  19 &Save
    {         0,  2, 15, 0x01, M( 18),  52},  //  20 Save &As…
    {S( 53, 82),  2, 13, 0x01, M(146),  53},  //  21 Export Web Sketch…
    {   G( 22),  1,  1, 0x00, M( 19),  54},  //  22 Loc&us
    {   G( 23),  1,  1, 0x02, M( 20),  64},  //  23 &Hide Objects
    {         0, 12,  9, 0x04, M( 21),  66},  //  24 &Show All Hidden
    {S( 67, 13),  0,  0, 0x00, M( 22),  67},  //  25 &New Sketch
    {         0,  6,  2, 0x25, M( 23),  68},  //  26 &Undo
    {         1,  6,  2, 0x25, M( 24),  70},  //  27 &Redo
    {         0,  7,  3, 0x02, M( 25),  72},  //  28 &Split/Merge
    {   G( 29),  7,  1, 0x08, M( 26),  79},  //  29 &Animate
    {   G( 30),  1,  1, 0x13, M( 27),  81},  //  30 T&race
    {   G( 31),  8,  1, 0x19, M( 28),  83},  //  31 &Increase Speed
    {   G( 32),  8,  1, 0x19, M( 29),  84},  //  32 &Decrease Speed
    {   G( 33),  1,  1, 0x02, M( 30),  85},  //  33 &Delete
    {S( 87, 22),  0,  0, 0x25, M( 31),  87},  //  34 &About Drafton…
    {   G( 35),  1,  1, 0x02, M( 32),  88},  //  35 &Length
    {   G( 36),  1,  1, 0x02, M( 33),  90},  //  36 &Distance
    {   G( 37),  1,  1, 0x02, M( 34),  92},  //  37 &Perimeter
    {   G( 38),  1,  1, 0x02, M( 35),  94},  //  38 &Circumference
    {   G( 39),  1,  1, 0x02, M( 36),  96},  //  39 &Angle
    {   G( 40),  1,  1, 0x02, M( 37),  98},  //  40 Ar&ea
    {   G( 41),  1,  1, 0x02, M( 38), 100},  //  41 Arc An&gle
    {   G( 42),  1,  1, 0x02, M( 39), 102},  //  42 Arc &Length
    {   G( 43),  1,  1, 0x02, M( 40), 104},  //  43 Geometric &Slope
    {   G( 44),  1,  1, 0x02, M( 41), 105},  //  44 &Radius
    {   G( 45),  1,  1, 0x00, M( 42), 107},  //  45 Rati&o
    {   G( 46),  1,  1, 0x08, M( 43), 108},  //  46 Calc&ulate…
    {   G( 47),  7,  1, 0x02, M( 44), 109},  //  47 Coordina&tes
    {   G( 48),  1,  1, 0x02, M( 45), 114},  //  48 E&quation
    {        23, 10,  6, 0x25, M( 46), 116},  //  49 Select &All
    {   G( 50),  1,  1, 0x03, M( 47), 125},  //  50 Select Pare&nts
    {   G( 51),  1,  1, 0x03, M( 48), 126},  //  51 Select C&hildren
    {   G( 52),  7,  1, 0x00, M( 49), 127},  //  52 &Hide/Show
    {   G( 53),  1,  1, 0x00, M( 50), 129},  //  53 &Animation…
    {   G( 54),  1,  1, 0x00, M( 51), 130},  //  54 &Movement…
    {S(134, 25),  2, 13, 0x00, M( 52), 134},  //  55 &Link…
    {   G( 56),  1,  1, 0x00, M( 53), 196},  //  56 &Scroll…
    {   G( 57),  1,  1, 0x00, M(118), 131},  //  57 Sound
    {   G( 58),  1,  1, 0x00, M( 54), 132},  //  58 &Define Coordinate System
    {   G( 59),  1,  1, 0x03, M( 55), 133},  //  59 &Mark Coordinate System
    {         0, 12,  8, 0x04, M( 56), 135},  //  60 Show &Grid
    {         0, 11, 11, 0x15, M( 57), 138},  //  61 &Snap Points
    {   G( 62),  1,  1, 0x08, M( 58), 139},  //  62 &Plot Points…
    {   G( 63),  1,  1, 0x02, M(142), 254},  //  63 Plot &Table Data…
    {   G( 64),  1,  1, 0x08, M(141), 261},  //  64 Plot &Value on ^A…
    {   G( 65),  1,  1, 0x08, M( 59), 143},  //  65 Plot New &Function…
    {         0, 11,  7, 0x04, M( 60), 144},  //  66 &Polar Grid
    {         0, 11,  7, 0x04, M( 61), 145},  //  67 &Square Grid
    {         0, 11,  7, 0x04, M( 62), 146},  //  68 &Rectangular Grid
    {         0, 11,  7, 0x04, M(116), 147},  //  69 &Trigonometric Axis
    {   G( 70),  1,  1, 0x00, M( 63), 153},  //  70 &Line
    {   G( 71),  1,  1, 0x00, M( 64), 155},  //  71 Ra&y
    {         0, 13, 10, 0x15, M( 65), 177},  //  72 &Erase Traces
    {   G( 73),  7,  1, 0x19, M( 66), 158},  //  73 &Stop Animation
    {   G( 74),  1,  1, 0x12, M( 67), 164},  //  74 Show La&bels
    {   G( 75),  1,  1, 0x02, M( 68),  37},  //  75 Mark Ce&nter
    {   G( 76),  1,  1, 0x02, M( 69),  34},  //  76 Mark &Mirror
    {   G( 77),  1,  1, 0x02, M( 70),  38},  //  77 Mark &Angle
    {   G( 78),  1,  1, 0x02, M( 71),  41},  //  78 Mark Rati&o
    {   G( 79),  1,  1, 0x02, M( 72),  43},  //  79 Mark Di&stance
    {   G( 80),  1,  1, 0x02, M( 73),  40},  //  80 Mark &Vector
    {         0,  3, 17, 0x04, M( 74), 162},  //  81 Pre&ferences…
    {   G( 82),  1,  1, 0x02, M( 75), 176},  //  82 Pr&operties…
    {         0,  9,  5, 0x35, M( 76), 178},  //  83 Show Toolb&ox
    {   G( 84),  1,  1, 0x02, M( 77), 168},  //  84 Abscissa (&x)
    {   G( 85),  1,  1, 0x02, M( 78), 170},  //  85 Ordinate (&y)
    {   G( 86),  1,  1, 0x02, M( 79), 179},  //  86 &Length/Distance
    {   G( 87),  1,  1, 0x02, M( 80),  92},  //  87 &Perimeter
    {   G( 88),  7,  1, 0x03, M(128), 180},  //  88 D&otted
    {   G( 89),  7,  1, 0x03, M( 81), 181},  //  89 &Dashed
    {   G( 90),  7,  1, 0x03, M(127), 182},  //  90 &Solid
    {   G( 91),  7,  1, 0x03, M(130), 183},  //  91 &Hairline
    {   G( 92),  7,  1, 0x03, M( 82), 184},  //  92 Thi&n
    {   G( 93),  7,  1, 0x03, M( 83), 185},  //  93 &Medium
    {   G( 94),  7,  1, 0x03, M(129), 186},  //  94 Thic&k
    {   G( 95),  7,  1, 0x03, M(131), 187},  //  95 &Dot
    {   G( 96),  7,  1, 0x03, M(132), 188},  //  96 &Small
    {   G( 97),  7,  1, 0x03, M(133), 189},  //  97 &Medium
    {   G( 98),  7,  1, 0x03, M(134), 190},  //  98 &Large
    {   G( 99), 14,  1, 0x22, M( 87), 191},  //  99 Te&xt Style…
    {         0, 15, 12, 0x35, M(108), 200},  // 100 Show &Text Palette
    {   G(101),  1,  1, 0x00, M( 88),  96},  // 101 &Angle
    {         0,  4, 16, 0x05, M( 89), 214},  // 102 &Close
    {   G(103),  1,  1, 0x00, M( 90), 202},  // 103 &Presentation…
    {   G(104),  1,  1, 0x00, M( 91), 205},  // 104 &Parametric…
    {   G(105),  7,  1, 0x22, M(106), 206},  // 105 &Other…
    {   G(106),  8,  1, 0x05, M( 92), 203},  // 106 Show &Motion Controller
    {   G(107),  1,  1, 0x08, M( 93), 209},  // 107 &New Function…
    {S(215, 42),  2, 13, 0x04, M( 94), 215},  // 108 &Document Options…
    {S(216, 59),  2, 13, 0x00, M( 95), 216},  // 109 Pa&ge Setup…
    {S(237, 58),  2, 13, 0x00, M( 96), 237},  // 110 Print Pre&view…
    {S(238, 57),  2, 13, 0x04, M( 97), 238},  // 111 &Print…
    {   G(112), 14,  1, 0x20, M( 98), 217},  // 112 Cu&t
    {   G(113), 14,  1, 0x20, M( 99), 218},  // 113 &Copy
    {         0,  5, 18, 0x24, M(100), 219},  // 114 &Paste
    {   G(115), 14,  1, 0x20, M(101), 231},  // 115 Cl&ear
    {   G(116),  1,  1, 0x00, M(102), 220},  // 116 &Arc on Circle
    {   G(117),  1,  1, 0x00, M(103), 221},  // 117 Arc through &3 Points
    {   G(118),  1,  1, 0x02, M(104), 222},  // 118 Define Deri&vative Function
    {   G(119),  7,  1, 0x00, M(105), 224},  // 119 &Iterate…
    {   G(120),  1,  1, 0x02, M(107), 236},  // 120 &Edit Definition…
    {   G(121),  1,  1, 0x02, M(109), 247},  // 121 Coord&inate Distance
    {   G(122),  1,  1, 0x02, M(110), 248},  // 122 &Slope
    {S(246, 60),  2, 13, 0x04, M(111), 246},  // 123 Ne&w Parameter…
    {   G(124),  7,  1, 0x02, M(115), 256},  // 124 &Label…
    {   G(125),  1,  1, 0x00, M(112), 251},  // 125 &Tabulate
    {   G(126),  1,  1, 0x02, M(113), 252},  // 126 &Add Table Data…
    {   G(127),  1,  1, 0x02, M(114), 253},  // 127 R&emove Table Data…
    {   G(128),  7,  1, 0x02, M(117), 258},  // 128 &Value of Point
    {         0,  1, 19, 0x02, M(119), 250},  // 129 Bring to Front
    {         1,  1, 19, 0x02, M(120), 263},  // 130 Send to Back
    {   G(131),  1,  1, 0x02, M(121), 265},  // 131 Increase Value
    {   G(132),  1,  1, 0x02, M(122), 266},  // 132 Decrease Value
    {   G(133),  1,  1, 0x02, M(123), 267},  // 133 Increase Resolution
    {   G(134),  1,  1, 0x02, M(124), 268},  // 134 Decrease Resolution
    {   G(135),  1,  1, 0x02, M(125), 228},  // 135 Increase Iterations
    {   G(136),  1,  1, 0x02, M(126), 229},  // 136 Decrease Iterations
    {   G(137),  1,  1, 0x04, M(135), 279},  // 137 Define &Custom Transform…
    {         0, 16, 21, 0x04, M(136), 281},  // 138 &Edit Custom Transforms…
    {   G(139),  1,  1, 0x00, M(137),   0},  // 139 Perpen&dicular Line
    {   G(140),  1,  1, 0x02, M(138), 240},  // 140 Crop Picture to Polygon
    {         0,  1, 20, 0x02, kNone , 269},  // 141 Crossbar
    {         1,  1, 20, 0x02, kNone , 270},  // 142 Open Arrow
    {         2,  1, 20, 0x02, kNone , 271},  // 143 Hollow Arrow
    {         3,  1, 20, 0x02, kNone , 272},  // 144 Solid Arrow
    {         4,  1, 20, 0x02, kNone , 273},  // 145 Forward Arrow
    {         5,  1, 20, 0x02, kNone , 274},  // 146 Backward Arrow
    {   G(147),  1,  1, 0x02, M(140), 275},  // 147 Define Function from &Drawing
    {S(264, 79),  2, 13, 0x04, M(143), 264},  // 148 Plot Parametric &Curve…
    {         0, 11,  7, 0x04, M(144), 278},  // 149 D&otted Grid
    {         0,  1, 22, 0x01, X(  0), 285},  // 150 Select Affect List
    {         0,  1, 23, 0x01, X(  1), 286},  // 151 Select Control Tree
    {         0,  1, 24, 0x01, X(  2), 287},  // 152 Select Drag Roots
    {S(288, 86),  0,  0, 0x01, X(  3), 288},  // 153 Dump gMem -> GMEM_LOG.OUT
    {S(289, 87),  0,  0, 0x01, X(  9), 289},  // 154 Validate Internal Structures
    {         0,  0, 25, 0x00, X( 10), 297},  // 155 Translate
    {         1,  0, 25, 0x00, X( 11), 298},  // 156 Rotate
    {         2,  0, 25, 0x00, X( 12), 299},  // 157 Dilate
    {S(290, 89),  2, 13, 0x01, X( 13), 290},  // 158 Web diagnostics…
    {S(291, 90),  2, 13, 0x01, X( 14), 291},  // 159 Save Sketch to Log
    {S(292, 91),  2, 13, 0x01, X( 15), 292},  // 160 Render Selection Hitzone
    {S(293, 92),  2, 13, 0x01, X( 16), 293},  // 161 Toggle Locus Continuity
    {S(304, 93),  0,  0, 0x01, X( 17), 304},  // 162 gMem Stress Test…
    {S(295, 94), 17, 26, 0x01, X( 18), 295},  // 163 All Open Documents
    {S(296, 94), 17, 26, 0x01, X( 19), 296},  // 164 Current Document
    {S(300, 94), 17, 26, 0x01, X( 20), 300},  // 165 Current Page
    {S(301, 94), 17, 26, 0x01, X( 21), 301},  // 166 Current Selection
    {S(302, 94), 17, 26, 0x01, X( 22), 302},  // 167 Document Directory
    {S(303, 94),  0,  0, 0x01, X( 23), 303},  // 168 Missing Universal Constraint Types
    {S(305, 94),  0,  0, 0x01, X( 24), 305},  // 169 Frequency of Universal Constraint Types
    {S(306, 94),  0,  0, 0x01, X( 25), 306},  // 170 Object Description Text
    {S(307, 94),  0,  0, 0x01, X( 26), 307},  // 171 Script Statement Text
    {S(308, 94),  0,  0, 0x01, X( 27), 308},  // 172 Balloon Description Text
    {S(309, 94),  0,  0, 0x01, X( 28), 309},  // 173 Production Sketch Compliance
    {S(310, 94),  0,  0, 0x01, X( 29), 310},  // 174 Linearity of Functions
    {S(311, 94),  0,  0, 0x01, X( 30), 311},  // 175 Extract User-Edited Text
    {S(312, 94),  0,  0, 0x01, X( 31), 312},  // 176 FGX4 To FGX5 Sketch Compatibility Test
    {S(313, 94),  0,  0, 0x01, X( 32), 313},  // 177 Output each GObj's debug description
    {S(314, 94),  0,  0, 0x01, X( 33), 314},  // 178 Validate every Help URL against the current Help build
    {S(315, 94),  0,  0, 0x01, X( 35), 315},  // 179 Report the redraw rate of each sketch
    {S(294, 95),  0,  0, 0x01, X( 34), 294},  // 180 Generate RDB files…
};

const UIC_CommandRow& UIC_GetCommandRow(int32_t commandID) {
  Porvane_AssertFormatted(commandID >= 0 && commandID < kUICCommandCount, 2, commandID,
                          "UIC_GetCommandRow() called with the unknown command %ld.");
  return sRows[commandID];
}

bool MapUniversalToLocal_UIC_Command(int32_t universal, uint16_t* local) {
  *local =
      universal >= 0 && universal < kUniversalCommandCount ? gUniversalToLocalCommandMap[universal] : kUICNoCommand;
  return *local != kUICNoCommand;
}

bool MapUniversalToLocal_UIC_ExtraCommand(int32_t index, uint16_t* local) {
  *local = index >= 0 && index < kExtraCommandCount ? gExtraToLocalCommandMap[index] : kUICNoCommand;
  return *local != kUICNoCommand;
}

namespace {

// The command that a menu token reaches, or 181.
uint16_t CommandOfToken(uint16_t token) {
  uint16_t local = kUICNoCommand;
  if (token & kUICMenuToken_Main)
    MapUniversalToLocal_UIC_Command(token & 0x7FFF, &local);
  else if (token & kUICMenuToken_Extra)
    MapUniversalToLocal_UIC_ExtraCommand(token & ~kUICMenuToken_Extra, &local);
  return local;
}

void CheckMappedRow(uint16_t local, uint16_t token) {
  char text[120];
  std::snprintf(text, sizeof text,
                "UIC_CheckCommandTable() finds stored id 0x%04X mapped to command %d, which names another.",
                static_cast<unsigned>(token), static_cast<int>(local));
  Porvane_Assert(local == kUICNoCommand || (local < kUICCommandCount && sRows[local].menuToken == token), 2, text);
}

}  // namespace

void UIC_CheckCommandTable() {
  for (int32_t id = 0; id < kUICCommandCount; ++id) {
    const UIC_CommandRow& row = sRows[id];
    Porvane_AssertFormatted(
        row.family < kUICFamilyCount && row.appearance < kUICAppearanceProcCount && (row.flags & ~0x3F) == 0, 2, id,
        "UIC_CheckCommandTable() finds command %ld with a bogus family, procedure or flag.");
    const bool packed = row.appearance == kUICAppearance_Static || row.appearance == kUICAppearance_StaticWithSketch ||
                        row.appearance == kUICAppearance_ReportDomain;
    Porvane_AssertFormatted(!packed || (UIC_StaticParamAction(row.param) < kUICActionProcCount &&
                                        UIC_StaticParamText(row.param) == row.text),
                            2, id, "UIC_CheckCommandTable() finds static command %ld with a bogus text or action.");
    Porvane_AssertFormatted(row.menuToken == kNone || CommandOfToken(row.menuToken) == id, 2, id,
                            "UIC_CheckCommandTable() finds command %ld out of step with its stored id.");
  }
  for (int32_t universal = 0; universal < kUniversalCommandCount; ++universal)
    CheckMappedRow(gUniversalToLocalCommandMap[universal], M(static_cast<uint16_t>(universal)));
  for (int32_t index = 0; index < kExtraCommandCount; ++index)
    CheckMappedRow(gExtraToLocalCommandMap[index], X(static_cast<uint16_t>(index)));
}

void UIC_Debug_UseCommandRows(const UIC_CommandRow* rows) { sRows = rows ? rows : UIC_CommandTable; }
