#pragma once

#include "tape/merge/mergepass.h"

// Whether two copies are of one place on the tape. Their video blocks decide where both are
// undamaged: the same picture is the same bytes, whatever deck read it. The timecode (mended
// of lone misreads) and the recording date and time tell apart the places whose pictures are
// alike (a still, black), and speak where damage leaves too little picture to compare.
enum class Likeness { Different, Unknown, Same };

// Compares the video blocks undamaged in both copies.
Likeness ComparePictures(const PassFrame& a, const PassFrame& b);

bool SamePlace(const PassFrame& a, const PassFrame& b);

// The first of the `ahead` frames of `pass` that is the place of `frame`, or -1.
int FindPlace(const PassReader& pass, int ahead, const PassFrame& frame);
