#pragma once
// The system's rounding multiply-divide, for sizes kept in one resolution and shown or used in
// another (points and pixels).

// a x b / c rounded to nearest, halves away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);
