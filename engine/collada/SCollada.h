#pragma once

#include "engine/collada/SEffect.h"
#include "engine/collada/SGeometry.h"
#include "engine/res/Record.h"

namespace viz
{
namespace collada
{

//! Instance kinds of a node record.
enum E_INSTANCE_KIND
{
    EIK_CAMERA = 1,
    EIK_CONTROLLER = 2,
    EIK_GEOMETRY = 3,
    EIK_LIGHT = 4,
    EIK_EMITTER = 9,
    EIK_FORCE = 10,
    EIK_MODULAR_SKIN = 11
};

//! Scene-instance kind that instantiates a visual scene.
const u32 ESIK_VISUAL_SCENE = 6;

class SCamera : public res::TRecord<28>
{
public:
    using TRecord::TRecord;
    const c8* getName() const { return stringAt(0); }
    //! 0 perspective, anything else orthographic.
    u32 getProjection() const { return u32At(4); }
    //! Horizontal field of view in degrees, or horizontal magnification.
    f32 getXFovOrMag() const { return f32At(8); }
    f32 getAspect() const { return f32At(12); }
    //! "#" and the UID of the node looked at; empty or null for none.
    const c8* getTargetUrl() const { return stringAt(24); }
};

//! Attenuation, outer cone and falloff of a point or spot light.
class SLightParameters : public res::TRecord<20>
{
public:
    using TRecord::TRecord;
    f32 getAttenuation(u32 i) const { return f32At(i * 4); }
    f32 getOuterCone() const { return f32At(12); }
    f32 getFalloff() const { return f32At(16); }
};

class SLight : public res::TRecord<24>
{
public:
    enum E_KIND
    {
        EK_POINT = 0,
        EK_SPOT,
        EK_DIRECTIONAL,
        EK_AMBIENT
    };
    using TRecord::TRecord;
    const c8* getName() const { return stringAt(0); }
    u32 getKind() const { return u32At(8); }
    //! Component 0 red, 1 green, 2 blue, 3 alpha.
    u8 getColor(u32 component) const { return u8At(12 + component); }
    f32 getIntensity() const { return f32At(16); }
    SLightParameters getParameters() const { return recordAt<SLightParameters>(20); }
};

//! A node's material binding: a material of this file by index, or of
//! another file by URL.
class SMaterialBinding : public res::TRecord<20>
{
public:
    using TRecord::TRecord;
    const c8* getFileName() const { return stringAt(0); }
    const c8* getUrl() const { return stringAt(4); }
    s32 getIndex() const { return s32At(8); }
};

//! The head every instance record shares: the file holding the target
//! (null: this one) and the target's URL.
class SInstance : public res::TRecord<8>
{
public:
    using TRecord::TRecord;
    const c8* getFileName() const { return stringAt(0); }
    const c8* getUrl() const { return stringAt(4); }
};

//! An instance of a geometry, controller or emitter, with material bindings.
class SInstanceGeometry : public res::TRecord<24>
{
public:
    using TRecord::TRecord;
    const c8* getFileName() const { return stringAt(0); }
    const c8* getUrl() const { return stringAt(4); }
    res::vector<SMaterialBinding> getBindings() const { return {*this, 12}; }
    s32 getRenderingLayer() const { return s32At(20); }
};
typedef SInstanceGeometry SInstanceController;

//! One instance entry of a node: its kind and the instance record.
class SInstanceEntry : public res::TRecord<8>
{
public:
    using TRecord::TRecord;
    u32 getKind() const { return u32At(0); }
    template <class T> T getInstance() const { return recordAt<T>(4); }
};

class SBillboard : public res::TRecord<32>
{
public:
    using TRecord::TRecord;
    //! 2: turns only about its second axis.
    u32 getMode() const { return u32At(0); }
    //! 2: faces the view plane.
    u32 getFacing() const { return u32At(4); }
    f32 getFirstAxis(u32 i) const { return f32At(8 + i * 4); }
    f32 getSecondAxis(u32 i) const { return f32At(20 + i * 4); }
};

class SNode : public res::TRecord<80>
{
public:
    using TRecord::TRecord;
    const c8* getUID() const { return stringAt(0); }
    const c8* getName() const { return stringAt(4); }
    const c8* getScopeID() const { return stringAt(8); }
    f32 getPosition(u32 i) const { return f32At(12 + i * 4); }
    //! X, Y, Z, W.
    f32 getRotation(u32 i) const { return f32At(24 + i * 4); }
    f32 getScale(u32 i) const { return f32At(40 + i * 4); }
    res::vector<SNode> getChildren() const { return {*this, 56}; }
    res::vector<SInstanceEntry> getInstances() const { return {*this, 64}; }
    //! The user property record; its first word points to the text.
    res::Record getUserProperty() const { return recordAt<res::TRecord<4>>(72); }
    const c8* getUserPropertyStr() const { return getUserProperty().stringAt(0); }
    SBillboard getBillboard() const { return recordAt<SBillboard>(76); }
};

class SVisualScene : public res::TRecord<16>
{
public:
    using TRecord::TRecord;
    const c8* getName() const { return stringAt(0); }
    const c8* getDisplayName() const { return stringAt(4); }
    res::vector<SNode> getNodes() const { return {*this, 8}; }
};

//! The record a visual-scene instance points to: its second word is the
//! visual scene's URL.
class SInstanceVisualScene : public res::TRecord<8>
{
public:
    using TRecord::TRecord;
    const c8* getUrl() const { return stringAt(4); }
};

class SSceneInstance : public res::TRecord<8>
{
public:
    using TRecord::TRecord;
    u32 getKind() const { return u32At(0); }
    SInstanceVisualScene getVisualScene() const { return recordAt<SInstanceVisualScene>(4); }
};

class SSkin;
class SMorph;

//! A skin or morph controller; its name is its second word. Its data is
//! read through engine/collada/SSkin.h.
class SController : public res::TRecord<12>
{
public:
    enum E_KIND
    {
        EK_SKIN = 0,
        EK_MORPH = 1
    };
    using TRecord::TRecord;
    //! 0 skin, 1 morph.
    u32 getKind() const { return u32At(0); }
    const c8* getName() const { return stringAt(4); }
    SSkin getSkin() const;
    SMorph getMorph() const;
};

//! The root record of a file, with its libraries.
class SCollada : public res::TRecord<124>
{
public:
    using TRecord::TRecord;
    const c8* getVersion() const { return stringAt(0); }
    //! 0 X, 1 Y, 2 Z.
    u32 getUpAxis() const { return u32At(4); }
    bool isPostLoadDone() const { return u32At(8) != 0; }
    void setPostLoadDone() { setU32(8, 1); }
    bool hasSharedKeyTimes() const { return u32At(12) != 0; }
    res::vector<SCamera> getCameras() const { return {*this, 36}; }
    res::vector<SLight> getLights() const { return {*this, 44}; }
    res::vector<SImage> getImages() const { return {*this, 52}; }
    res::vector<SEffect> getEffects() const { return {*this, 60}; }
    res::vector<SMaterial> getMaterials() const { return {*this, 68}; }
    res::vector<SGeometry> getGeometries() const { return {*this, 76}; }
    res::vector<SController> getControllers() const { return {*this, 84}; }
    res::vector<SVisualScene> getVisualScenes() const { return {*this, 108}; }
    res::vector<SSceneInstance> getSceneInstances() const { return {*this, 116}; }
};

} // namespace collada
} // namespace viz
