#pragma once

// Opens the maker's help page of the id in the default browser (through the
// shell seam); false when it could not be handed on.
bool OpenHelpPage(int pageId);
