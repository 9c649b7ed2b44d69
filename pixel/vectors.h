#pragma once
// Two- and three-component vectors of doubles: stroke geometry of the paint core, and normals,
// light directions and the unit space of the lighting effect. Nothing here allocates.

struct Vector2 {
    double x, y;
};

struct Vector3 {
    double x, y, z;
};

double vector2_dot(const Vector2* a, const Vector2* b);
// (a.x*b.y - a.y*b.x, a.y*b.x - a.x*b.y).
Vector2 vector2_cross(const Vector2* a, const Vector2* b);
double vector2_length(const Vector2* v);
// Scales v to unit length and returns it; a zero vector stays (0, 0) and gives null.
Vector2* vector2_normalize(Vector2* v);
Vector2* vector2_scale(Vector2* v, double f);
void vector2_add(Vector2* out, const Vector2* a, const Vector2* b);
void vector2_sub(Vector2* out, const Vector2* a, const Vector2* b);
Vector2* vector2_set(Vector2* v, double x, double y);
Vector2* vector2_negate(Vector2* v);
// Rotates by angle (radians): x' = cos*x + sin*y, y' = cos*y - sin*x.
Vector2* vector2_rotate(Vector2* v, double angle);

double vector3_dot(const Vector3* a, const Vector3* b);
Vector3 vector3_cross(const Vector3* a, const Vector3* b);
double vector3_length(const Vector3* v);
// Scales v to unit length and returns it; a zero vector stays (0, 0, 0) and gives null.
Vector3* vector3_normalize(Vector3* v);
Vector3* vector3_scale(Vector3* v, double f);
void vector3_add(Vector3* out, const Vector3* a, const Vector3* b);
void vector3_sub(Vector3* out, const Vector3* a, const Vector3* b);
Vector3* vector3_set(Vector3* v, double x, double y, double z);
Vector3* vector3_negate(Vector3* v);
// Rotates around z by alpha, then around y by beta, then around x by gamma (radians).
Vector3* vector3_rotate(Vector3* v, double alpha, double beta, double gamma);

// Maps the image position (x, y) in the rectangle (sx, sy, w, h) into the lighting effect's
// unit space, seen from the viewpoint vp at the depth p->z; sets p->x and p->y only.
void vector3_from_screen(int sx, int sy, int w, int h, int x, int y, const Vector3* vp, Vector3* p);
// Projects p from vp onto the plane z = 0 and maps it to an image position in the rectangle.
void vector3_to_screen(int sx, int sy, int w, int h, double* x, double* y, const Vector3* vp,
                       const Vector3* p);
