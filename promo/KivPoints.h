#pragma once

// Drawing in the screens' points: the portrait page is 320 x 480 points, y
// down, one point a pixel.

//! Sets a flat projection over the page and the model-view to identity.
void beginPoints();
//! An opaque rectangle in the current projection.
void fillRect(float x, float y, float w, float h, float r, float g, float b);
