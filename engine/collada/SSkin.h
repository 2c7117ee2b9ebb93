#pragma once

#include "engine/collada/SCollada.h"
#include "engine/res/Record.h"

namespace viz
{
namespace collada
{

//! The skin of a controller: a source deformed by joints. The counts of
//! the arrays after the joints are not read; the arrays are sized by the
//! source's vertices and the joint count.
class SSkin : public res::TRecord<116>
{
public:
    using TRecord::TRecord;
    //! "#" and the name of a geometry or a controller.
    const c8* getSourceUrl() const { return stringAt(0); }
    //! Element i of the bind-shape matrix, in the engine matrix's order.
    f32 getBindShape(u32 i) const { return f32At(4 + i * 4); }
    s32 getJointCount() const { return s32At(68); }
    //! Joint k's name (a node's scope id); null outside the list.
    const c8* getJointName(s32 k) const { return res::vector<res::Word>(*this, 68)[k].stringAt(0); }
    //! The arrays when size bytes of them lie in the image, else null.
    u8* getJointNames(u64 size) const { return bytesAt(72, size); }
    u8* getInverseBindMatrices(u64 size) const { return bytesAt(80, size); }
    u8* getWeights(u64 size) const { return bytesAt(88, size); }
    u8* getInfluenceCounts(u64 size) const { return bytesAt(96, size); }
    u8* getInfluences(u64 size) const { return bytesAt(104, size); }
    //! 0: the skin has no joint boxes.
    s32 getJointBoxCount() const { return s32At(108); }
    u8* getJointBoxes(u64 size) const { return bytesAt(112, size); }
};

//! The morph of a controller: a base blended with targets by weights.
class SMorph : public res::TRecord<32>
{
public:
    enum E_METHOD
    {
        EM_NORMALIZED = 0
    };
    using TRecord::TRecord;
    //! "#" and the name of a geometry or a controller.
    const c8* getBaseUrl() const { return stringAt(0); }
    //! 0 normalized, any other value relative.
    u32 getMethod() const { return u32At(4); }
    //! The target words: stored as indices into the geometry library and
    //! made the offsets of those records at load. A list that does not fit
    //! the image is empty.
    res::vector<res::Word> getTargets() const { return {*this, 16}; }
    SGeometry getTarget(s32 k) const { return getTargets()[k].recordAt<SGeometry>(0); }
    //! Target k's initial weight; 0 outside the image.
    f32 getInitialWeight(s32 k) const
    {
        const u8* w = k >= 0 ? bytesAt(28, (static_cast<u64>(k) + 1) * 4) : nullptr;
        if (!w)
            return 0.f;
        f32 value;
        std::memcpy(&value, w + static_cast<u32>(k) * 4, 4);
        return value;
    }
};

inline SSkin SController::getSkin() const
{
    return recordAt<SSkin>(8);
}

inline SMorph SController::getMorph() const
{
    return recordAt<SMorph>(8);
}

//! One module of a category: its second word points at the controller
//! instance of the module's skin, whose URL is the module's name.
class SModule : public res::TRecord<8>
{
public:
    using TRecord::TRecord;
    SInstanceController getController() const { return recordAt<SInstanceController>(4); }
    const c8* getName() const { return getController().getUrl(); }
};

class SModularCategory : public res::TRecord<16>
{
public:
    using TRecord::TRecord;
    const c8* getName() const { return stringAt(0); }
    //! The name of the module shown at construction.
    const c8* getShownModule() const { return stringAt(4); }
    //! A list that does not fit the image is empty.
    res::vector<SModule> getModules() const { return {*this, 8}; }
};

//! The instance of a modular skin: N categories reported and searched,
//! then M further ones that only get a slot.
class SInstanceModularSkin : public res::TRecord<12>
{
public:
    using TRecord::TRecord;
    s32 getCategoryCount() const { return s32At(0); }
    s32 getFurtherCategoryCount() const { return s32At(8); }
    //! count records at the category slot; empty when they do not fit.
    res::vector<SModularCategory> getCategories(s32 count) const { return {*this, 4, count}; }
    //! Read where the other instance kinds keep it, 0 outside the image.
    s32 getRenderingLayer() const { return s32At(20); }
};

} // namespace collada
} // namespace viz
