// SPDX-License-Identifier: GPL-3.0-or-later
// The distance field's passes for processors with AVX2, eight cells at a
// time. Built with -mavx2; called only where the processor has it.

#include "distance_field_passes.inl"

void chamferAndEncodeWide(float *grid, int side, std::int32_t *starts, float range,
                          unsigned char *image, std::ptrdiff_t bytesPerLine)
{
    passes::chamferAndEncode<8>(grid, side, starts, range, image, bytesPerLine);
}
