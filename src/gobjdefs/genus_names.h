// Genus names and their flavoured forms.
#pragma once

// Prepares the flavour separator and the genus-name forms.
void FlavoredStrings_Initialize();
