#pragma once
// The constants of the L*a*b* conversion: the D65 white point and the CIE break between the
// cube root and the linear segment.

inline constexpr double kLabWhiteX = 0.950456;
inline constexpr double kLabWhiteZ = 1.088754;
inline constexpr double kLabEpsilon = 0.008856451679035631;
inline constexpr double kLabKappa = 903.2962962962963;
