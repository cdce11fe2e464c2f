// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

// The largest side buildDistanceField makes; larger sides would need
// gigabytes of working storage.
constexpr int kMaxDistanceFieldSize = 16384;

// Builds the signed distance field of a silhouette as a size x size
// QImage::Format_Grayscale8 image.
//
// mask holds maskWidth x maskHeight bytes, row by row from the top; a non-zero
// byte is inside the silhouette. Only the first maskWidth x maskHeight bytes
// are read. The mask is resampled to the output grid by nearest cell.
//
// Each pixel holds its distance d from the outline in output cells, negative
// inside and positive outside, as 255 x clamp(0.5 + d / (2 r), 0, 1) rounded
// to the nearest integer, halves up, with r = max(range, 1): mid-grey is the
// outline, 0 is r or more inside and 255 r or more outside. Decode with
// d = (value / 255 x 2 - 1) x r. Distances are those of a 3 x 3 chamfer
// transform (steps of 1 and the square root of 2) between cell centres, less
// half a cell, so that a cell next to the outline lies 0.5 from it. A mask
// without any cell of the other side puts every cell 4 x size - 0.5 away.
//
// Gives a null image when maskWidth or maskHeight is 0 or less, the mask holds
// fewer bytes than they need, size is below 1 or above kMaxDistanceFieldSize,
// or the memory for the image or its working storage (about 5 bytes a pixel)
// cannot be had; no exception leaves it. A range below 1 or NaN acts as 1;
// an infinite range makes every pixel mid-grey (128).
//
// Whatever the arguments, the result is either null or a size x size
// Format_Grayscale8 image in which, for a finite range, every pixel inside
// the silhouette is 127 or less and every pixel outside 128 or more (so even
// a range of 1.7e7 or more, at which single precision would round the
// pixels next to the outline onto 127.5, keeps the sides apart), and the
// same arguments give the same bytes on every processor. Callable from any
// thread; it keeps no state.
QImage buildDistanceField(const QByteArray &mask, int maskWidth, int maskHeight, int size,
                          float range);
