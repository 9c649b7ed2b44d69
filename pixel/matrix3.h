#pragma once
// 3 x 3 projective matrices for plane geometry. A point is the column vector (x, y, 1); the
// bottom row carries the projective terms. Every in-place operation pre-multiplies
// (M := T x M), so a step added later applies to a point after the steps already in M: to
// turn about a centre, translate(-c), rotate, translate(c), in that order of calls.
// Angles are radians; a positive angle turns x towards y (clockwise on screen, y grows down).

struct Matrix3 {
    double m[3][3];
};

inline constexpr Matrix3 kMatrix3Identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

void matrix3_identity(Matrix3* m);
void matrix3_copy(const Matrix3* src, Matrix3* dst);
// b := a x b: a applies after b.
void matrix3_multiply(const Matrix3* a, Matrix3* b);
void matrix3_translate(Matrix3* m, double dx, double dy);
void matrix3_scale(Matrix3* m, double sx, double sy);
void matrix3_rotate(Matrix3* m, double angle);
// x' = x + a*y
void matrix3_shear_x(Matrix3* m, double a);
// y' = y + a*x
void matrix3_shear_y(Matrix3* m, double a);
double matrix3_determinant(const Matrix3* m);
// dst := inverse of src. A singular src (determinant exactly 0) leaves dst as it was and
// returns false.
bool matrix3_invert(const Matrix3* src, Matrix3* dst);
// A projective weight of exactly 0 is taken as 1.
void matrix3_transform_point(const Matrix3* m, double x, double y, double* nx, double* ny);
bool matrix3_is_identity(const Matrix3* m);
bool matrix3_is_diagonal(const Matrix3* m);
// The linear part is made of 0s and +-1s: a flip, a right-angle turn or a translation, which
// maps pixels onto pixels without resampling. The projective row is not looked at.
bool matrix3_is_simple(const Matrix3* m);
inline bool matrix3_is_pixel_exact(const Matrix3* m) { return matrix3_is_simple(m); }

// Builders. Those that say "adds" do not reset m first; each ignores a null m.
// kind 0 mirrors across the vertical line x = axis, kind 1 across y = axis; adds.
void matrix3_build_flip(Matrix3* m, int kind, double axis);
// A mirror in the line through the two points; resets m.
void matrix3_build_flip_line(Matrix3* m, double x1, double y1, double x2, double y2);
// kind 0 turns a quarter clockwise, 1 a half, 2 a quarter back, about (cx, cy); adds.
void matrix3_build_rotate_step(Matrix3* m, int kind, double cx, double cy);
void matrix3_build_rotate_about(Matrix3* m, double cx, double cy, double angle);
// Turns about the rectangle's centre; adds.
void matrix3_build_rotate_rect(Matrix3* m, int x, int y, int w, int h, double angle);
// Maps the rectangle (x, y, w, h) onto (tx, ty, tw, th); a source size of 0 or less keeps
// that axis's scale at 1. Resets m.
void matrix3_build_scale_rect(Matrix3* m, int x, int y, int w, int h, double tx, double ty,
                              double tw, double th);
// Shears about the rectangle's centre by `amount` pixels across its height (or, vertical,
// its width). Resets m.
void matrix3_build_shear(Matrix3* m, int x, int y, int w, int h, int vertical, double amount);
// Maps the rectangle (x, y, w, h) onto the quadrilateral with corners top-left (x1, y1),
// top-right (x2, y2), bottom-left (x3, y3) and bottom-right (x4, y4); adds.
void matrix3_build_perspective(Matrix3* m, int x, int y, int w, int h, double x1, double y1,
                               double x2, double y2, double x3, double y3, double x4,
                               double y4);
