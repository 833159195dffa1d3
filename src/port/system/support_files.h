// Where the platform looks for support files; tests point it at a folder of their own.
#pragma once

#include <string>

// Replaces the support folders (empty: the program's folder, then ../share/drafton/).
void Port_SetSupportFolder(const std::string& folder);
