// What a person would see wrong in a window laid out by hand: a text cut by its control (a
// caption, a static text, a check box's or radio button's text, a group box's title) or two
// visible controls on top of each other. Each fault is one line naming the controls.
#pragma once

#include <string>
#include <vector>

class QWidget;

std::vector<std::string> Test_LayoutFaults(const QWidget* window);

// A band across the window, taller than three lines of its text, that nothing shows in: no
// control reaches into it and no static text has a line there. Each band is one line
// naming where it lies. A message box must have none; a dialog may leave room on purpose.
std::vector<std::string> Test_EmptyBands(const QWidget* window);
