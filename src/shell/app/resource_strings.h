// The program's resource strings: texts the front end shows by resource id (the core's own
// texts are in the string tables of resources/strings/).
#pragma once

#include <QString>
#include <cstdint>

constexpr int32_t kIDS_OleInitFailed = 100;
constexpr int32_t kIDS_DocumentType = 129;
constexpr int32_t kIDS_UnsupportedSystem = 286;
constexpr int32_t kIDS_PreferencesFileName = 1378;
// The prompts of the custom-tool menu's items 3000, 3001, 3002 and 3003-3199.
constexpr int32_t kIDS_NewToolPrompt = 1379;
constexpr int32_t kIDS_ChooseToolPrompt = 1382;
constexpr int32_t kFirstToolMenuItem = 3000;
constexpr int32_t kLastToolMenuItem = 3199;
constexpr int32_t kIDS_DocumentFilePatterns = 1439;
// The file prompts' types and titles, and the save question.
constexpr int32_t kIDS_OpenDocumentType = 1361;
constexpr int32_t kIDS_AllFilesType = 1362;
constexpr int32_t kIDS_PictureType = 1388;
constexpr int32_t kIDS_WebPageType = 1422;
constexpr int32_t kIDS_ConstructionSpecType = 1423;
constexpr int32_t kIDS_CompatibilityType = 1435;
constexpr int32_t kIDS_OpenTitle = 61440;
constexpr int32_t kIDS_SaveAsTitle = 61441;
constexpr int32_t kIDS_Untitled = 61443;
constexpr int32_t kIDS_SaveCopyAsTitle = 61444;
constexpr int32_t kIDS_FailedToSave = 61698;
constexpr int32_t kIDS_SaveChanges = 61699;
constexpr int32_t kIDS_InvalidNumber = 36888;
constexpr int32_t kIDS_MarkCenterFirst = 36890;
// The calculator's prompts shown in place of its preview.
constexpr int32_t kIDS_CalcPromptNoExpression = 36904;
constexpr int32_t kIDS_CalcPromptTooComplex = 36905;
// The messages of typed values: the caption, the range of an integer field (two %d), a bad
// expression, a bad number.
constexpr int32_t kIDS_ValueNeeded = 36906;
constexpr int32_t kIDS_TypeValueBetween = 1360;
constexpr int32_t kIDS_EnterValidExpression = 36907;
constexpr int32_t kIDS_TypeValidNumber = 36908;
constexpr int32_t kIDS_RunSecondCopy = 36909;
constexpr int32_t kIDS_SplashLayout = 36910;
constexpr int32_t kIDS_SplashHotRect = 36911;

// The text of the resource string, or an empty string when there is none.
QString Win_LoadResourceString(int32_t id);
