#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// Small blocks freed by the program are merged with their free neighbours at once
// instead of being parked in the C library's per-size "fast" lists. A large view
// frees hundreds of thousands of cell texts together when its grid is refilled;
// parked, they are all walked and merged again on the next large request, and that
// walk grew faster than the page (a 3 MB movers page took twice the time per byte
// of a 300 KB one).
//
// Blocks of up to 256 MiB come from the heap rather than fresh from the system, and up
// to 128 MiB of free room at the heap's top is kept for the next view: showing a page at
// the cap (16 MiB) works with blocks of 32 MiB and more that are given back when it is
// shown, and taken fresh each time they cost a page fault per 4 KB, which made such a
// page three to four times as dear per byte as a small one.
//
// It also faults in, with one call to the system, the 8 MB of heap that start-up is
// about to fill (a full set's tree and grids), instead of a page fault per fresh page;
// the room stays in the heap as one free run that later requests are cut from.
// Called once, first thing in main(); a second call changes nothing. Elsewhere than
// the GNU C library it does nothing.
void TuneAllocator();

// What is kept for large pages goes back once the user has moved on to a smaller view.
// The file store notes the size of each page it reads (NotePageRead). Once a view is
// shown, SmallerViewAfterLargePage tells whether the pages read for it are at most a
// quarter of a page of at least 8 MiB read since memory was last given back, or of the
// page the grid now showing it showed before (shownBefore: the largest page behind that
// view, 0 none); then the marks start afresh, and the caller gives back what it kept
// (the grid's cell room) and GiveBackFreeMemory hands the heap's free pages to the
// system, all but 16 MiB at its top. A page at the cap shown again keeps everything (its
// repeat shows stay quick); the 300 KB to 3 MB views never reach the mark. The grid's own
// mark matters when another grid gave memory back meanwhile: a large page stays in the
// main grid while a zoom window shows a small one, and is let go of only when the main
// grid moves on. pagesOfThisView, when given, receives the largest page read for the view.
void NotePageRead(long long bytes);
bool SmallerViewAfterLargePage(long long shownBefore = 0, long long* pagesOfThisView = nullptr);
void GiveBackFreeMemory();

// A hint that a large block (a report laid out in memory) be backed by the system's 2 MB
// pages, for its whole large pages; where there are none the block stays as it is.
void AdviseLargePages(const void* data, std::size_t bytes);

// Makes room in text (chars characters) or bytes (size bytes) in one block, and advises
// that block's large pages as AdviseLargePages does. Filled 4 KB at a time, a block of
// megabytes costs a page fault per 4 KB (several microseconds each on a virtual machine),
// more than the work that fills it when it is tens of megabytes.
void ReserveLarge(QString& text, qsizetype chars);
void ReserveLarge(QByteArray& bytes, qsizetype size);
