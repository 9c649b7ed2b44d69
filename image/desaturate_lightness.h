#pragma once
// Grey by lightness: the mean of each pixel's largest and smallest colour value, the grey
// that the document's Desaturate and the photo effects use.

class CDibImage;

// Every pixel's red, green and blue become (largest + smallest) / 2; alpha stays.
void desaturate_lightness(CDibImage* image);
