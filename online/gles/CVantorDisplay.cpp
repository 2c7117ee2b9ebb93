/*
 * Defines the screen size table; the header's extern declaration gives this const array external
 * linkage.
 */
#include "online/gles/CVantorDisplay.h"

namespace vantor
{

const int kScreenSize[1][2] = {{480, 320}};

} // namespace vantor
