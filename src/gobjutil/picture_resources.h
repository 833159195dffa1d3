// The small built-in pictures (the remote browser's entries, the flick arrows of inline edit
// frames), loaded from the platform's image resources once and kept in the picture library
// until shutdown.
#pragma once

#include <cstdint>

struct PictureBlob;

constexpr int32_t kNumPicResID = 5;
constexpr int32_t kPicRes_SketchEntry = 0;
constexpr int32_t kPicRes_DocumentEntry = 1;
constexpr int32_t kPicRes_FolderEntry = 2;
constexpr int32_t kPicRes_FlickUp = 3;
constexpr int32_t kPicRes_FlickDown = 4;

// The library indices of the loaded resources, 0 for one not loaded.
extern int32_t gPicResCache[kNumPicResID];

// The resource's picture, loaded on first use; null when it cannot be loaded.
PictureBlob* OS_PictureRes_LoadResource(int32_t id);
// "rdb_sketch", "rdb_doc", "rdb_folder", "param_flick_up", "param_flick_down".
const char* PicRes_GetResourceName(int32_t id);
// Loads the resource's image into the blob (the platform's "IDR_PICICONRES_" + name);
// whether it worked.
int OS_PictureRes_LoadPlatformPicture(int32_t id, PictureBlob* blob);
