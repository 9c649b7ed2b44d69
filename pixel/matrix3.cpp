/*
 * Builds and applies 3 x 3 plane transforms by working on the rows of a caller's matrix.
 * Translate, scale, rotate and shear each add one step after those the matrix already holds, and
 * change only its top two rows. The builders chain these steps around a centre, corner or axis;
 * the perspective builder joins a matrix of its own on with matrix3_multiply. Nothing is kept
 * between calls, so the order of calls alone decides the result. The predicates compare with a
 * small tolerance, while inversion and point mapping test for exactly 0.
 */
#include "pixel/matrix3.h"

#include <cmath>

namespace {

// Absorbs the rounding of cos and sin: cos(M_PI / 2) comes out near 6e-17, not 0, and a quarter
// turn must still pass matrix3_is_simple.
constexpr double kEpsilon = 1e-6;

bool Near(double value, double target)
{
    return std::fabs(value - target) <= kEpsilon;
}

} // namespace

void matrix3_identity(Matrix3* m)
{
    *m = kMatrix3Identity;
}

void matrix3_copy(const Matrix3* src, Matrix3* dst)
{
    *dst = *src;
}

void matrix3_multiply(const Matrix3* a, Matrix3* b)
{
    // The product is built aside because b is an operand too: writing into it at once would feed
    // new elements into later sums.
    Matrix3 product;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            product.m[row][col] = a->m[row][0] * b->m[0][col] + a->m[row][1] * b->m[1][col] +
                                  a->m[row][2] * b->m[2][col];
    *b = product;
}

void matrix3_translate(Matrix3* m, double dx, double dy)
{
    // Adding dx times the bottom row, not just dx to the last column, keeps this right for a
    // matrix with projective terms.
    for (int col = 0; col < 3; ++col) {
        m->m[0][col] += dx * m->m[2][col];
        m->m[1][col] += dy * m->m[2][col];
    }
}

void matrix3_scale(Matrix3* m, double sx, double sy)
{
    // The last column is scaled too, since moves already in m happen before the scaling: a move by
    // 5, then a scale by 2, leaves a move by 10.
    for (int col = 0; col < 3; ++col) {
        m->m[0][col] *= sx;
        m->m[1][col] *= sy;
    }
}

void matrix3_rotate(Matrix3* m, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (int col = 0; col < 3; ++col) {
        // Both old values are saved first, because the new row 1 still needs row 0 as it was.
        const double row0 = m->m[0][col];
        const double row1 = m->m[1][col];
        m->m[0][col] = c * row0 - s * row1;
        m->m[1][col] = s * row0 + c * row1;
    }
}

void matrix3_shear_x(Matrix3* m, double a)
{
    for (int col = 0; col < 3; ++col)
        m->m[0][col] += a * m->m[1][col];
}

void matrix3_shear_y(Matrix3* m, double a)
{
    for (int col = 0; col < 3; ++col)
        m->m[1][col] += a * m->m[0][col];
}

double matrix3_determinant(const Matrix3* matrix)
{
    const auto& m = matrix->m;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[1][0] * (m[0][1] * m[2][2] - m[0][2] * m[2][1]) +
           m[2][0] * (m[0][1] * m[1][2] - m[0][2] * m[1][1]);
}

bool matrix3_invert(const Matrix3* src, Matrix3* dst)
{
    const double det = matrix3_determinant(src);
    // Tested before the first write, which is what leaves dst untouched on failure.
    if (det == 0.0)
        return false;
    const auto& m = src->m;
    const double inv = 1.0 / det;
    // Each element is a cofactor of the transposed matrix over the determinant. src is read
    // through a reference to the end, so src and dst must be different matrices: in place, later
    // lines would read elements already overwritten.
    dst->m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
    dst->m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    dst->m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    dst->m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
    dst->m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    dst->m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    dst->m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
    dst->m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    dst->m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    return true;
}

void matrix3_transform_point(const Matrix3* matrix, double x, double y, double* nx, double* ny)
{
    const auto& m = matrix->m;
    double w = m[2][0] * x + m[2][1] * y + m[2][2];
    w = w == 0.0 ? 1.0 : 1.0 / w;
    *nx = (m[0][0] * x + m[0][1] * y + m[0][2]) * w;
    *ny = (m[1][0] * x + m[1][1] * y + m[1][2]) * w;
}

bool matrix3_is_identity(const Matrix3* m)
{
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            if (!Near(m->m[row][col], kMatrix3Identity.m[row][col]))
                return false;
    return true;
}

bool matrix3_is_diagonal(const Matrix3* m)
{
    // The diagonal itself may hold anything, 0 included; a translation fails the test, as it sits
    // off the diagonal.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            if (row != col && std::fabs(m->m[row][col]) > kEpsilon)
                return false;
    return true;
}

bool matrix3_is_simple(const Matrix3* m)
{
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            // The magnitude lets -1 count as 1: a quarter turn clockwise holds 0, -1, 1, 0.
            const double magnitude = std::fabs(m->m[row][col]);
            if (!Near(magnitude, 0.0) && !Near(magnitude, 1.0))
                return false;
        }
    return true;
}

void matrix3_build_flip(Matrix3* m, int kind, double axis)
{
    if (!m)
        return;
    // Moves the axis to 0, mirrors there and moves back: with axis 10, x = 12 becomes 2, then -2,
    // then 8. Another kind leaves m unchanged.
    if (kind == 0) {
        matrix3_translate(m, -axis, 0.0);
        matrix3_scale(m, -1.0, 1.0);
        matrix3_translate(m, axis, 0.0);
    } else if (kind == 1) {
        matrix3_translate(m, 0.0, -axis);
        matrix3_scale(m, 1.0, -1.0);
        matrix3_translate(m, 0.0, axis);
    }
}

void matrix3_build_flip_line(Matrix3* m, double x1, double y1, double x2, double y2)
{
    if (!m)
        return;
    const double angle = std::atan2(y2 - y1, x2 - x1);
    matrix3_identity(m);
    matrix3_translate(m, -x1, -y1);
    // Turning by -angle lays the line on the x axis, where the mirror is a plain change of y's
    // sign. The turn and then the move are undone in reverse order.
    matrix3_rotate(m, -angle);
    matrix3_scale(m, 1.0, -1.0);
    matrix3_rotate(m, angle);
    matrix3_translate(m, x1, y1);
}

void matrix3_build_rotate_step(Matrix3* m, int kind, double cx, double cy)
{
    // Kept for a kind other than 0, 1 or 2, which makes the call a turn by nothing.
    double angle = 0.0;
    if (kind == 0)
        angle = M_PI / 2;
    else if (kind == 1)
        angle = M_PI;
    else if (kind == 2)
        angle = -M_PI / 2;
    matrix3_build_rotate_about(m, cx, cy, angle);
}

void matrix3_build_rotate_about(Matrix3* m, double cx, double cy, double angle)
{
    if (!m)
        return;
    matrix3_translate(m, -cx, -cy);
    matrix3_rotate(m, angle);
    matrix3_translate(m, cx, cy);
}

void matrix3_build_rotate_rect(Matrix3* m, int x, int y, int w, int h, double angle)
{
    if (!m)
        return;
    // Dividing by 2.0 keeps half pixels: x = 0 and w = 5 give a centre of 2.5.
    matrix3_build_rotate_about(m, x + w / 2.0, y + h / 2.0, angle);
}

void matrix3_build_scale_rect(Matrix3* m, int x, int y, int w, int h, double tx, double ty,
                              double tw, double th)
{
    if (!m)
        return;
    matrix3_identity(m);
    matrix3_translate(m, -x, -y);
    matrix3_scale(m, w > 0 ? tw / w : 1.0, h > 0 ? th / h : 1.0);
    matrix3_translate(m, tx, ty);
}

void matrix3_build_shear(Matrix3* m, int x, int y, int w, int h, int vertical, double amount)
{
    if (!m)
        return;
    matrix3_identity(m);
    // A size of 0 counts as 1, so the divisions below never divide by 0.
    const double w0 = w != 0 ? w : 1;
    const double h0 = h != 0 ? h : 1;
    const double cx = x + w0 / 2.0;
    const double cy = y + h0 / 2.0;
    matrix3_translate(m, -cx, -cy);
    // With h = 100 and amount = 20 the factor is 0.2: the top edge, 50 above the centre, moves by
    // -10 and the bottom edge by +10, 20 in all.
    if (vertical)
        matrix3_shear_y(m, amount / w0);
    else
        matrix3_shear_x(m, amount / h0);
    matrix3_translate(m, cx, cy);
}

void matrix3_build_perspective(Matrix3* m, int x, int y, int w, int h, double x1, double y1,
                               double x2, double y2, double x3, double y3, double x4,
                               double y4)
{
    if (!m)
        return;
    // First onto the unit square, then the unit square onto the corners.
    matrix3_translate(m, -x, -y);
    matrix3_scale(m, w > 0 ? 1.0 / w : 1.0, h > 0 ? 1.0 / h : 1.0);

    const double dx1 = x2 - x4, dx2 = x3 - x4, dx3 = x1 - x2 + x4 - x3;
    const double dy1 = y2 - y4, dy2 = y3 - y4, dy3 = y1 - y2 + y4 - y3;
    Matrix3 p;
    // Both sums are 0 just when the corners form a parallelogram; the map then needs no projective
    // terms.
    if (dx3 == 0.0 && dy3 == 0.0) {
        p = {{{x2 - x1, x4 - x2, x1}, {y2 - y1, y4 - y2, y1}, {0.0, 0.0, 1.0}}};
    } else {
        const double det1 = dx3 * dy2 - dy3 * dx2;
        const double det2 = dx1 * dy2 - dy1 * dx2;
        const double det3 = dx1 * dy3 - dy1 * dx3;
        // g and hh make the bottom-right corner land on (x4, y4). Corners (0, 0), (100, 0), (25,
        // 100), (75, 100) give det1 = 0, det2 = -5000, det3 = -5000, so g = 0 and hh = 1; the unit
        // corner (1, 1) then maps to (150 / 2, 200 / 2) = (75, 100). det2 is 0 when corners 2, 3
        // and 4 lie on one line.
        const double g = det2 == 0.0 ? 1.0 : det1 / det2;
        const double hh = det2 == 0.0 ? 1.0 : det3 / det2;
        p = {{{x2 - x1 + g * x2, x3 - x1 + hh * x3, x1},
              {y2 - y1 + g * y2, y3 - y1 + hh * y3, y1},
              {g, hh, 1.0}}};
    }
    matrix3_multiply(&p, m);
}
