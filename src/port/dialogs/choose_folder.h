// The plain folder chooser of the platform (no check box): the reports ask it for a folder.
#pragma once

class QWidget;

// Asks for a folder with the title (the owner is the main window, as for every prompt of
// the program). True when one was chosen: path (260 units) then holds it, ending in "/".
bool OS_ChooseFolder(const char16_t* title, QWidget* owner, char16_t* path);
