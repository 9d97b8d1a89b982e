/*
 * Inverts a matrix by row-reducing it beside an identity block: once the left half has become the
 * identity, the right half holds the inverse.
 */
#include "engine/Math.h"

namespace eng {

bool Mat4::Inverse(Mat4& out) const {
    // Gauss-Jordan elimination with partial pivoting on a row-major copy.
    float a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = At(r, c);
            a[r][c + 4] = (r == c) ? 1.0f : 0.0f;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // Even the largest candidate is almost zero here, so a uniform scale of 1e-13 also counts
        // as singular.
        if (std::fabs(a[pivot][col]) < 1e-12f) {
            out = Identity();
            return false;
        }
        if (pivot != col)
            for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
        float inv = 1.0f / a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            float f = a[r][col];
            if (f == 0) continue;
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    // The result is written only after all reading is done, so out may be the matrix being
    // inverted.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.At(r, c) = a[r][c + 4];
    return true;
}

}  // namespace eng
