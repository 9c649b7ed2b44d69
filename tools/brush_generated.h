#pragma once
// The generated brush: an elliptical mask computed from radius, hardness, angle and aspect
// ratio, with a spacing, kept in a small text file ("*.br"). Parameter changes between Freeze
// and Thaw regenerate the mask once, at the thaw.

#include "platform/win_types.h"
#include "tools/brush_record.h"

class CGBrushGenerated {
public:
    // Radius 5, hardness 0, angle 0, aspect ratio 1, a brush without a mask.
    CGBrushGenerated();
    CGBrushGenerated(const CGBrushGenerated&) = delete;
    CGBrushGenerated& operator=(const CGBrushGenerated&) = delete;

    // The brush painting uses while the generated brush is switched on.
    CGBrush* GetBrush() { return &m_brush; }
    const CGBrush* GetBrush() const { return &m_brush; }

    // Each setter brings the value into its range (radius 0..32767, hardness 0..1, angle
    // folded into 0..180, aspect ratio 1..1000), regenerates the mask when the value changed
    // and the brush is not frozen, and returns the value now held.
    float SetRadius(float radius);
    float SetHardness(float hardness);
    float SetAngle(float angle);
    float SetAspectRatio(float aspectRatio);
    float GetRadius() const { return m_radius; }
    float GetHardness() const { return m_hardness; }
    float GetAngle() const { return m_angle; }
    float GetAspectRatio() const { return m_aspectRatio; }

    void Freeze() { ++m_freezeCount; }
    // The last thaw regenerates the mask.
    void Thaw();
    // Computes the mask and the axes from the parameters; nothing while frozen. A mask too
    // large to have leaves the brush without one.
    void Generate();

    // 1 once the brush was read from a file.
    int IsFromFile() const { return m_fromFile; }
    // Writes the brush file: "ZJ-VER", "5.0", the name (at most 255 characters), then the
    // spacing, radius, hardness, aspect ratio and angle as "%f", one a line with LF ends. The
    // old file stays when the write fails; FALSE then.
    BOOL SaveToFile(const char* path) const;
    // SaveToFile to the brush's own file name; FALSE without one.
    BOOL Save() const;

private:
    friend CGBrushGenerated* brush_generated_new(float, float, float, float);
    friend CGBrushGenerated* brush_generated_load(const char*);

    CGBrush m_brush;
    float m_radius = 5.0f;
    float m_hardness = 0.0f;
    float m_angle = 0.0f;
    float m_aspectRatio = 1.0f;
    int m_fromFile = 0;
    int m_freezeCount = 0;
};

// A new brush named "Untitled" with spacing 20 and the four values as given (not brought into
// range), its mask generated. The caller owns it.
CGBrushGenerated* brush_generated_new(float radius, float hardness, float angle, float aspectRatio);
// The brush of a brush file, its mask generated once; null when the file cannot be read,
// does not start with "ZJ-VER", has a version below 5.0 or ends before its five numbers.
// The spacing is at least 1 and the radius at most kMaxFileBrushRadius. The caller owns it.
CGBrushGenerated* brush_generated_load(const char* path);

// The largest radius a brush file may set: a (2 x radius + 1)-pixel mask stays a few MB.
inline constexpr float kMaxFileBrushRadius = 1000.0f;
