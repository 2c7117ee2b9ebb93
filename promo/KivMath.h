#pragma once

// Easing and hit-test helpers of the cover carousel.

//! b + (c - b) * t / d with t clamped to [0, d].
float lineal(float t, float d, float b, float c);
//! Eases out from b to c over d; c from t >= d on, b for t <= 0.
float parabolic(float t, float d, float b, float c);
//! A third of the way from b to a, clamped to [-100, 100].
float blendDif(float a, float b);
//! Whether the point lies in the triangle (edges count as inside).
bool pointInTriangle(float px, float py, float ax, float ay, float bx, float by, float cx,
                     float cy);

//! Where cover index rests when selected is the selected cover and drag the
//! carousel's drag in points.
float coverTargetX(int index, int selected, float drag);
