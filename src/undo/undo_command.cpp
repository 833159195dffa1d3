// Placeholders until the commands are built; see the header.
#include "undo/undo_command.h"

#include "porvane/uicommnd/command_placeholders.h"

UIC_UNAVAILABLE_ACTION(Undo_UndoRedoCommand)
