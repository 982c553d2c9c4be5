#pragma once

// Keeps freed heap memory for the next allocation instead of handing it back to the
// system as soon as the top of the heap is free. A lesson connection opened for a count
// fills a page cache of its own, a couple of megabytes in small blocks; given back at
// every close, those pages are faulted in anew at the next open, which cost far more than
// the count itself. Up to a few megabytes more stay with the process; large blocks are
// mapped and unmapped on their own as before. Called once, first thing in main().
void KeepFreedHeapForReuse();
