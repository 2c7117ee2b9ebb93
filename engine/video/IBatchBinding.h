#pragma once

#include "engine/video/IDriverBinding.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace video
{

class ICompileCollector;

//! A binding that can refer to compiled batch geometry: the collector that
//! holds the batch (null when none), the batch id and the draw's range.
class IBatchBinding : public IDriverBinding
{
public:
    IBatchBinding() : Collector(nullptr), BatchId(-1), RangeHandle(-1) {}

    ICompileCollector* Collector;
    s32 BatchId;
    s32 RangeHandle;
};

} // namespace video
} // namespace viz
