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
constexpr int32_t kIDS_RunSecondCopy = 36909;

// The text of the resource string, or an empty string when there is none.
QString Win_LoadResourceString(int32_t id);
