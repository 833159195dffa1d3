// The platform services of the core, one header per family. src/port/ defines them.
#pragma once

#include "porvane/os/os_app.h"
#include "porvane/os/os_archive.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_commands.h"
#include "porvane/os/os_debug.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/os/os_draw.h"
#include "porvane/os/os_files.h"
#include "porvane/os/os_jobs.h"
#include "porvane/os/os_mfs.h"
#include "porvane/os/os_mouse.h"
#include "porvane/os/os_render.h"
#include "porvane/os/os_sketch.h"
#include "porvane/os/os_strings.h"
#include "porvane/os/os_text.h"
#include "porvane/os/os_ticks.h"
