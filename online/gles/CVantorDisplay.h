#pragma once

namespace vantor
{

//! The screen sizes of the display modes; mode 0 is the only one.
extern const int kScreenSize[1][2];

//! The section's display: one mode, 480 × 320.
class CVantorDisplay
{
public:
    virtual ~CVantorDisplay() {}
    int InitializeScreen() { return 1; }
    int GetDisplayMode() const { return 0; }
};

} // namespace vantor
