#pragma once

// Drawing in the screens' points: the portrait page is 320 x 480 points, y
// down, one point a pixel.

class KivTexture;

//! A box of the page in points; a point on its left or top edge is inside.
struct SKivBox
{
    float x, y, w, h;
    bool contains(float px, float py) const
    {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
};

//! The pages' back button, top left.
constexpr SKivBox kKivBackButton = {10, 5, 62, 61};
//! The pages' header strip and the title over it.
constexpr SKivBox kKivHeader = {0, 6, 320, 43};
constexpr SKivBox kKivTitle = {85, 9, 230, 25};

//! Sets a flat projection over the page and the model-view to identity.
void beginPoints();
//! An opaque rectangle in the current projection.
void fillRect(float x, float y, float w, float h, float r, float g, float b);
//! Draws the image (when there is one) into the box at the opacity.
void drawIn(KivTexture* image, const SKivBox& box, float opacity = 1);
