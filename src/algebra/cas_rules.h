// The rewrite rules of the simplifier: nine constant lists, one per root token, and the codes
// in which their patterns and productions are written.
//
// A rule is a flags word, its pattern items, kCAS_EndPattern, its production items and
// kCAS_EndProduction; a list is its rules one after the other, ended by a flags word directly
// followed by kCAS_EndProduction. Items below 0x8000 are plain tokens.
#pragma once

#include <cstdint>

#include "calc/calc_tokens.h"

using CAS_RuleItem = uint16_t;

// Flags and passes: a rule is tried in a pass when its flags hold every bit of the pass.
constexpr uint16_t kCAS_Simplify = 0x1;
constexpr uint16_t kCAS_NeverPass = 0x2;
constexpr uint16_t kCAS_PreOrder = 0x4;
constexpr uint16_t kCAS_PostOrder = 0x8;
constexpr uint16_t kCAS_PreOrderPass = kCAS_Simplify | kCAS_PreOrder;
constexpr uint16_t kCAS_PostOrderPass = kCAS_Simplify | kCAS_PostOrder;
constexpr uint16_t kCAS_LeafPass = kCAS_Simplify;

// Pattern and production codes. Where a code means two things, the pattern's comes first.
constexpr CAS_RuleItem kCAS_StoreE1 = 0x8000;  // E1-E3: store the subexpression at the cursor
constexpr CAS_RuleItem kCAS_StoreE2 = 0x8001;
constexpr CAS_RuleItem kCAS_StoreE3 = 0x8002;
constexpr CAS_RuleItem kCAS_RecallE1 = 0x8003;  // =E1-=E3 / write E1-E3
constexpr CAS_RuleItem kCAS_RecallE2 = 0x8004;
constexpr CAS_RuleItem kCAS_RecallE3 = 0x8005;
constexpr CAS_RuleItem kCAS_AnyConst1 = 0x8009;  // A1-A3: any plain constant into C1-C3
constexpr CAS_RuleItem kCAS_AnyConst2 = 0x800A;
constexpr CAS_RuleItem kCAS_AnyConst3 = 0x800B;
constexpr CAS_RuleItem kCAS_C1 = 0x800C;  // a plain constant but pi and e into Ck / write Ck
constexpr CAS_RuleItem kCAS_C2 = 0x800D;
constexpr CAS_RuleItem kCAS_C3 = 0x800E;
constexpr CAS_RuleItem kCAS_SumC1C2 = 0x800F;        // write C1+C2
constexpr CAS_RuleItem kCAS_ProductC1C2 = 0x8010;    // write C1*C2
constexpr CAS_RuleItem kCAS_DifferenceC2C1 = 0x8011;  // write C2-C1
constexpr CAS_RuleItem kCAS_QuotientC2C1 = 0x8012;   // write C2/C1
constexpr CAS_RuleItem kCAS_PowerC2C1 = 0x8013;      // write C2^C1
constexpr CAS_RuleItem kCAS_Any = 0x8014;
constexpr CAS_RuleItem kCAS_MinusOne = 0x8015;  // pattern: the constant 1 / write -1
constexpr CAS_RuleItem kCAS_Zero = 0x8016;
constexpr CAS_RuleItem kCAS_One = 0x8017;
constexpr CAS_RuleItem kCAS_Two = 0x8018;
constexpr CAS_RuleItem kCAS_Ten = 0x8019;
constexpr CAS_RuleItem kCAS_FiveHundredths = 0x801A;  // write 0.05
constexpr CAS_RuleItem kCAS_ConstE = 0x801B;
constexpr CAS_RuleItem kCAS_Even = 0x801C;         // pattern EVEN / write C1
constexpr CAS_RuleItem kCAS_OnePlusC1 = 0x801D;    // write 1+C1
constexpr CAS_RuleItem kCAS_MinusC1 = 0x801E;      // write -C1
constexpr CAS_RuleItem kCAS_Negative1 = 0x801F;    // N1: a negative plain constant into C1
constexpr CAS_RuleItem kCAS_NotConst = 0x8020;
constexpr CAS_RuleItem kCAS_Small = 0x8021;
constexpr CAS_RuleItem kCAS_Int = 0x8022;
constexpr CAS_RuleItem kCAS_NotPower = 0x8023;
constexpr CAS_RuleItem kCAS_NotSum = 0x8024;
constexpr CAS_RuleItem kCAS_NotZero = 0x8025;
constexpr CAS_RuleItem kCAS_NotProduct = 0x8026;
constexpr CAS_RuleItem kCAS_Parent = 0x8027;
constexpr CAS_RuleItem kCAS_OptionalPlus = 0x8028;
constexpr CAS_RuleItem kCAS_OptionalTimes = 0x8029;
constexpr CAS_RuleItem kCAS_AnalyticFunction = 0x802A;
constexpr CAS_RuleItem kCAS_DataFunction = 0x802B;
constexpr CAS_RuleItem kCAS_Expand = 0x802C;
constexpr CAS_RuleItem kCAS_OrderSum = 0x802D;
constexpr CAS_RuleItem kCAS_OrderProduct = 0x802E;
constexpr CAS_RuleItem kCAS_Common = 0x802F;
constexpr CAS_RuleItem kCAS_DivMod = 0x8030;
constexpr CAS_RuleItem kCAS_Gcd = 0x8031;
constexpr CAS_RuleItem kCAS_Recip = 0x8032;
constexpr CAS_RuleItem kCAS_Multiplier1 = 0x8033;
constexpr CAS_RuleItem kCAS_Multiplier2 = 0x8034;
constexpr CAS_RuleItem kCAS_Addend1 = 0x8035;
constexpr CAS_RuleItem kCAS_Addend2 = 0x8036;
constexpr CAS_RuleItem kCAS_Operator = 0x8037;  // write the optional operator taken
constexpr CAS_RuleItem kCAS_Function = 0x8038;  // write F
constexpr CAS_RuleItem kCAS_Binomial = 0x8039;
constexpr CAS_RuleItem kCAS_Cancel = 0x803A;
constexpr CAS_RuleItem kCAS_Distance = 0x803B;
constexpr CAS_RuleItem kCAS_Angle = 0x803C;
constexpr CAS_RuleItem kCAS_EndProduction = 0x803D;
constexpr CAS_RuleItem kCAS_DebugBreak = 0x803E;
constexpr CAS_RuleItem kCAS_EndPattern = 0x803F;

// The list of a root token: keyed lists (*isKeyed 1) imply their root token, the default
// list (*isKeyed 0) begins at the root itself. Needs the simplifier's lock.
const CAS_RuleItem* CAS_GetRuleList(CalcToken rootToken, int32_t* isKeyed);
// Checks that every list is well formed; 1 when all are. A broken list is reported.
int CAS_CheckRuleLists();
// The number of rules of the list (for the checks and tests).
int32_t CAS_CountRules(const CAS_RuleItem* list);
// One rule of a list, taken apart: its flags and where its pattern and its production begin.
struct CAS_Rule {
  uint16_t flags;
  const CAS_RuleItem* pattern;
  const CAS_RuleItem* production;
};
// The rules of one of the nine lists, taken apart once, so that matching need not walk the
// items of every rule before it to find the next; null for any other list (one that a test
// put in place), which is walked as it is written.
const CAS_Rule* CAS_RulesOf(const CAS_RuleItem* list, int32_t* count);
// Tests only: the list a root token takes instead of its own (null restores it).
void CAS_Debug_OverrideRuleList(CalcToken rootToken, const CAS_RuleItem* list);
