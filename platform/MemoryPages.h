#pragma once

#include <QtGlobal>

// Takes every page of a large block that is about to be filled, in one call to the
// system, instead of one page fault at a time while the block is written: on a virtual
// machine a fault costs microseconds, and a workbook of 50 MB is 12,800 pages. The
// block's contents stay as they are. Blocks under a megabyte, and systems that cannot
// do it (Linux before 5.14, others), are left to fault as before.
void PrefaultPages(void *data, qsizetype size);
