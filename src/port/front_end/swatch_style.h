// The colour menus' look: their swatch items (ids 32859-32874) are 40 x 16 and drawn as
// swatches, framed 3 pixels wide when selected, greyed when disabled, with a check mark at
// their left when the menu shows their colour. Other items keep the menu's own look.
#pragma once

class QMenu;

// The menu draws its swatch items so from now on.
void Win_UseSwatchMenuStyle(QMenu* menu);
