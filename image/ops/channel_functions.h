#pragma once
// Function types of CDibImage::ApplyFunction and operators of CDibImage::EvaluateChannels.
// Both map each selected channel value through a curve given by a few numbers; parameters
// are read from the caller's array, missing ones take the defaults of each type.

// y(x), x = value / 255, for the function types of ApplyFunction.
constexpr int kChannelFunctionPolynomial = 1; // Horner's rule over every parameter
constexpr int kChannelFunctionSinusoid = 2;   // frequency, phase (degrees), amplitude, bias
constexpr int kChannelFunctionArcsin = 3;     // width, centre, range, bias
constexpr int kChannelFunctionArctan = 4;     // slope, centre, range, bias

// Operators of EvaluateChannels; 27, 30 and 31 add as well, every other number gives 0.
constexpr int kEvaluateAdd = 1;
constexpr int kEvaluateAnd = 2;
constexpr int kEvaluateDivide = 3;
constexpr int kEvaluateLeftShift = 4;
constexpr int kEvaluateMax = 5;
constexpr int kEvaluateMin = 6;
constexpr int kEvaluateMultiply = 7;
constexpr int kEvaluateOr = 8;
constexpr int kEvaluateRightShift = 9;
constexpr int kEvaluateSet = 10;
constexpr int kEvaluateSubtract = 11;
constexpr int kEvaluateXor = 12;
constexpr int kEvaluatePow = 13;
constexpr int kEvaluateLog = 14;
constexpr int kEvaluateThreshold = 15;
constexpr int kEvaluateThresholdBlack = 16;
constexpr int kEvaluateThresholdWhite = 17;
constexpr int kEvaluateCosine = 24;
constexpr int kEvaluateSine = 25;
constexpr int kEvaluateAddModulus = 26;
constexpr int kEvaluateAbsolute = 28;
constexpr int kEvaluateExponential = 29;

// The unit result of a function type for x (0..1).
double channel_function_value(int functionType, int parameterCount, const double* parameters,
                              double x);
// The result of an operator on a channel value c (0..255), in single precision.
float evaluate_value(int op, double c, double value);
