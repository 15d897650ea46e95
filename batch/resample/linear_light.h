#pragma once

// The sRGB transfer curve, between stored values and light.

// Each 8-bit (256) or 16-bit (65536) stored value as light on the same
// scale (0 to 255, 0 to 65535): tables made once.
const float* LightOfEightBitValues();
const float* LightOfSixteenBitValues();

// Light on a scale of 0 to `top` back to a stored value on the same scale.
float StoredValueOfLight(float light, float top);
