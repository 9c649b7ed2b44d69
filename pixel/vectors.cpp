/*
 * Does plane and space vector arithmetic on doubles, and maps between image positions and a unit
 * space seen from a viewpoint. Operations that change a vector work in place through the two set
 * functions, which return their argument so that results can be chained. Scaling, negating,
 * normalizing and rotating all end there. The two screen mappings at the end work along the line
 * through the viewpoint and the plane z = 0.
 */
#include "pixel/vectors.h"

#include <cmath>

double vector2_dot(const Vector2* a, const Vector2* b)
{
    return a->x * b->x + a->y * b->y;
}

Vector2 vector2_cross(const Vector2* a, const Vector2* b)
{
    return {a->x * b->y - a->y * b->x, a->y * b->x - a->x * b->y};
}

double vector2_length(const Vector2* v)
{
    return std::sqrt(v->x * v->x + v->y * v->y);
}

Vector2* vector2_normalize(Vector2* v)
{
    double length = vector2_length(v);
    // Guards the division below. Components so small that their squares underflow, such as 1e-200,
    // also give length 0, so the vector is cleared here too.
    if (length == 0) {
        vector2_set(v, 0, 0);
        return nullptr;
    }
    return vector2_scale(v, 1 / length);
}

Vector2* vector2_scale(Vector2* v, double f)
{
    return vector2_set(v, v->x * f, v->y * f);
}

void vector2_add(Vector2* out, const Vector2* a, const Vector2* b)
{
    // Both sums are computed before the call stores either, so out may be a or b.
    vector2_set(out, a->x + b->x, a->y + b->y);
}

void vector2_sub(Vector2* out, const Vector2* a, const Vector2* b)
{
    vector2_set(out, a->x - b->x, a->y - b->y);
}

Vector2* vector2_set(Vector2* v, double x, double y)
{
    v->x = x;
    v->y = y;
    return v;
}

Vector2* vector2_negate(Vector2* v)
{
    return vector2_scale(v, -1);
}

Vector2* vector2_rotate(Vector2* v, double angle)
{
    double c = std::cos(angle), s = std::sin(angle);
    // Both arguments use the old x and y, since nothing is stored until the call. A quarter turn
    // takes (1, 0) to about (0, -1).
    return vector2_set(v, c * v->x + s * v->y, c * v->y - s * v->x);
}

double vector3_dot(const Vector3* a, const Vector3* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

Vector3 vector3_cross(const Vector3* a, const Vector3* b)
{
    return {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
}

double vector3_length(const Vector3* v)
{
    return std::sqrt(vector3_dot(v, v));
}

Vector3* vector3_normalize(Vector3* v)
{
    double length = vector3_length(v);
    if (length == 0) {
        vector3_set(v, 0, 0, 0);
        return nullptr;
    }
    return vector3_scale(v, 1 / length);
}

Vector3* vector3_scale(Vector3* v, double f)
{
    return vector3_set(v, v->x * f, v->y * f, v->z * f);
}

void vector3_add(Vector3* out, const Vector3* a, const Vector3* b)
{
    vector3_set(out, a->x + b->x, a->y + b->y, a->z + b->z);
}

void vector3_sub(Vector3* out, const Vector3* a, const Vector3* b)
{
    vector3_set(out, a->x - b->x, a->y - b->y, a->z - b->z);
}

Vector3* vector3_set(Vector3* v, double x, double y, double z)
{
    v->x = x;
    v->y = y;
    v->z = z;
    return v;
}

Vector3* vector3_negate(Vector3* v)
{
    return vector3_scale(v, -1);
}

Vector3* vector3_rotate(Vector3* v, double alpha, double beta, double gamma)
{
    double ca = std::cos(alpha), sa = std::sin(alpha);
    double cb = std::cos(beta), sb = std::sin(beta);
    double cg = std::cos(gamma), sg = std::sin(gamma);

    double sx = ca * v->x + sa * v->y;
    double sy = ca * v->y - sa * v->x;

    // Uses sx from the turn around z, not v->x; the order of the three turns changes the result.
    double x = cb * sx + sb * v->z;
    double sz = cb * v->z - sb * sx;

    double y = cg * sy + sg * sz;
    double z = cg * sz - sg * sy;
    return vector3_set(v, x, y, z);
}

void vector3_from_screen(int sx, int sy, int w, int h, int x, int y, const Vector3* vp, Vector3* p)
{
    // The cast comes before the division to keep the fraction: 50 pixels into a width of 200 gives
    // 0.25. w and h must not be 0.
    double u = static_cast<double>(x - sx) / w;
    double v = static_cast<double>(y - sy) / h;
    double t = vp->x != 0 ? (p->z - vp->z) / vp->z : 0.0;
    if (t != 0) {
        // Follows the line from (u, v, 0) through vp to depth p->z. With vp->z = 2 and p->z = 1, t
        // is -0.5, halfway between them.
        p->x = vp->x + t * (vp->x - u);
        p->y = vp->y + t * (vp->y - v);
    } else {
        p->x = u;
        p->y = v;
    }
}

void vector3_to_screen(int sx, int sy, int w, int h, double* x, double* y, const Vector3* vp,
                       const Vector3* p)
{
    Vector3 d;
    vector3_sub(&d, p, vp);
    vector3_normalize(&d);
    // Holds when the line runs parallel to the plane, and also when p equals vp, as normalizing
    // then leaves d zero. The position is taken from p directly.
    if (d.z == 0) {
        *x = sx + w * p->x;
        *y = sy + h * p->y;
        return;
    }
    // Steps along d from vp to reach z = 0: vp->z = 2 and d.z = -1 give t = 2.
    double t = -vp->z / d.z;
    *x = sx + (vp->x + t * d.x) * w;
    *y = sy + (vp->y + t * d.y) * h;
}
