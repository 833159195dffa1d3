#include "books/export_done.h"

void Generic_ExportDone(GObj) {}
