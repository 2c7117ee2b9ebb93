/*
 * Runs one billboard particle system inside the scene graph. initParticleSystem copies the emitter
 * record into named parameters of the system, and it must come before prepareMaterial if the
 * materials are to reach the quad buffer and the animation tracks the system. OnAnimate then
 * advances the simulation, OnRegisterSceneNode queues the node while particles exist, and render
 * writes the camera's view into the system before fetching its geometry. Materials are shared with
 * other nodes through the root, so a change made to one here is seen there too.
 */
#include "engine/collada/CParticleSystemSceneNode.h"

#include "engine/VizMemory.h"
#include "engine/collada/CImage.h"
#include "engine/collada/CMaterial.h"
#include "engine/collada/IRootSceneNode.h"
#include "engine/collada/particle_system/CForceSceneNode.h"
#include "engine/ps/CPSQuadMeshBuffer.h"
#include "engine/ps/PSManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/SViewFrustum.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace collada
{

namespace
{

const s32 OwnLayer = 0x7FFFFFFF;

// The material's first layer follows the current texture of its image.
void updateTexture(CMaterial* material)
{
    // The layer is touched only when the texture differs, so an unchanged image does not mark the
    // material dirty on each call. A material without an image keeps the texture it has.
    const CImage* image = material->getImage();
    video::SMaterial& m = material->getMaterial();
    if (image && image->getTexture() != m.TextureLayer[0].Texture) {
        m.setTexture(0, image->getTexture());
        m.DirtyFlags |= video::EMD_TEXTURES;
    }
}

// Writes through the untyped address the system gives for a name, so T must be exactly the type
// the system stores there. A name that yields no address is ignored.
template <class T>
void setAt(CParticleSystemSceneNode::ParticleSystem* system, const c8* name, const T& value)
{
    if (void* address = system->getParameter(name))
        *static_cast<T*>(address) = value;
}

} // namespace

CParticleSystemSceneNode::CParticleSystemSceneNode(const CColladaDatabase& database,
                                                   const SEmitter& record,
                                                   const res::vector<res::String>& forces,
                                                   IRootSceneNode* root)
    : ISceneNode(-1), IObject(database), System(nullptr), Quad(nullptr), LastTime(0),
      ViewMatrix(nullptr), Record(record), ForceList(forces), Root(root), HasTextureAnimation(false)
{
    setId(record.getName());
    if (Root)
        Root->addParticleSystem(this);
}

CParticleSystemSceneNode::~CParticleSystemSceneNode()
{
    // The system goes first because it was given the addresses of the quad buffer and of this
    // node's matrix. The quad buffer in turn was given the address of a material, so the materials
    // go last.
    delete System;
    if (Quad)
        Quad->drop();
    for (u32 i = 0; i < Materials.size(); ++i)
        Materials[i]->drop();
}

// Can be called again: the old system is deleted and a new one is filled from the same record,
// while the quad buffer is kept. The animation tracks set by prepareMaterial belong to the old
// system and have to be set again.
void CParticleSystemSceneNode::initParticleSystem()
{
    delete System;
    System = ps::PSManager::getInstance().createBillboardParticleSystem();
    if (!System)
        return;

    // Shapes and direction kinds without a block (or not listed) set nothing.
    const s32 shape = Record.getShape();
    f32 v[4];
    setAt(System, "EmitterType", shape);
    {
        // The highest index a shape needs is read first, and its success stands for the lower
        // ones, whose results are not checked. A box, for example, asks for value 2, its height,
        // and then reads 0 as the radius length and 1 as the width. If the first read fails, the
        // system keeps its own defaults.
        if (shape == SEmitter::ES_SPHERE && Record.getShapeValue(0, v[0])) {
            System->setParameter<f32>("RadiusLength", v[0]);
        } else if (shape == SEmitter::ES_CYLINDER && Record.getShapeValue(1, v[1])) {
            Record.getShapeValue(0, v[0]);
            System->setParameter<f32>("RadiusLength", v[0]);
            System->setParameter<f32>("Height", v[1]);
        } else if (shape == SEmitter::ES_BOX && Record.getShapeValue(2, v[2])) {
            Record.getShapeValue(0, v[0]);
            Record.getShapeValue(1, v[1]);
            System->setParameter<f32>("RadiusLength", v[0]);
            System->setParameter<f32>("Width", v[1]);
            System->setParameter<f32>("Height", v[2]);
        }
    }

    setAt(System, "MaxParticles", Record.getMaxParticles());
    System->setParameter<f32>("BirthRate", Record.getBirthRate());
    System->setParameter<f32>("Life", Record.getLife());
    System->setParameter<f32>("LifeVariation", Record.getLifeVariation());
    System->setParameter<f32>("TargetSize", Record.getTargetSize());
    System->setParameter<f32>("SizeVariation", Record.getSizeVariation());
    System->setParameter<f32>("SizeGrowthTime", Record.getSizeGrowthTime());
    System->setParameter<f32>("SizeFadeTime", Record.getSizeFadeTime());
    System->setParameter<f32>("Speed", Record.getSpeed());
    System->setParameter<f32>("SpeedVariation", Record.getSpeedVariation());

    const s32 kind = Record.getDirectionKind();
    // A given direction holds four values: x, y and z at 0 to 2 and the variation at 3, which is
    // read first as the test for the block. The variation-only kind keeps its single number at
    // index 1, and the random kind is expressed as a zero direction vector.
    if (kind == SEmitter::ED_GIVEN && Record.getDirectionValue(3, v[3])) {
        Record.getDirectionValue(0, v[0]);
        Record.getDirectionValue(1, v[1]);
        Record.getDirectionValue(2, v[2]);
        setAt(System, "Direction", core::vector3d<f32>(v[0], v[1], v[2]));
        System->setParameter<f32>("DirectionVariation", v[3]);
    } else if (kind == SEmitter::ED_VARIATION_ONLY && Record.getDirectionValue(1, v[1])) {
        System->setParameter<f32>("DirectionVariation", v[1]);
    } else if (kind == SEmitter::ED_RANDOM) {
        setAt(System, "Direction", core::vector3d<f32>(0.f, 0.f, 0.f));
    }

    setAt(System, "AnimKeyMappingType", Record.getAnimKeyMappingType());
    System->setParameter<f32>("AnimOffset", Record.getAnimOffset());
    System->setParameter<f32>("AnimOffsetVariation", Record.getAnimOffsetVariation());
    System->setParameter<f32>("AnimLength", Record.getAnimLength());
    System->setParameter<f32>("AnimLengthVariation", Record.getAnimLengthVariation());
    System->setParameter<f32>("AnimScaleMultiplier", Record.getAnimScaleMultiplier());
    System->setParameter<f32>("AnimScaleMultiplierVariation",
                              Record.getAnimScaleMultiplierVariation());

    if (!Quad)
        Quad = VIZ_NEW ps::CPSQuadMeshBuffer();
    setAt<scene::IMeshBuffer*>(System, "RenderMesh", Quad);
    // This points into the system's own storage, so it has to be fetched again for each new
    // system. render writes the view through it.
    ViewMatrix = static_cast<core::CMatrix4<f32>*>(System->getParameter("ViewMatrix"));
    // The system receives the address of the node's matrix and not a copy, so the node must
    // outlive the system.
    System->setWorldMatrixPtr(&AbsoluteTransformation);
    System->restart();
}

s32 CParticleSystemSceneNode::getParticleCount() const
{
    return System ? System->getParticleCount() : 0;
}

void CParticleSystemSceneNode::prepareMaterial()
{
    // The old bindings are released before the records are bound again, and the quad buffer's
    // material is cleared so that it does not keep pointing into a material that may be gone.
    for (u32 i = 0; i < Materials.size(); ++i)
        Materials[i]->drop();
    Materials.clear();
    if (Quad)
        Quad->setMaterial(nullptr);
    Materials.reallocate(MaterialRecords.size());
    for (u32 i = 0; i < MaterialRecords.size(); ++i) {
        const SMaterial& record = MaterialRecords[i];
        const c8* name = record.getName();
        CMaterial* material = Root ? Root->findMaterial(name) : nullptr;
        if (material) {
            // The list drops each of its entries later, so a material found in the root needs a
            // reference of its own. A newly constructed one is stored with the reference it was
            // created with.
            material->grab();
        } else {
            // A material that cannot be built is skipped.
            material = name ? Database.constructMaterial(name, Root) : nullptr;
            if (!material)
                continue;
            if (Root)
                Root->addMaterial(material);
            updateTexture(material);
            video::SMaterial& m = material->getMaterial();
            // Blended types are replaced by the one that combines texture alpha with vertex alpha,
            // which lets the particles' vertex colours fade them. This happens only for a material
            // built here; one found in the root keeps its type.
            switch (m.MaterialType) {
            case video::EMT_TRANSPARENT_ALPHA_CHANNEL:
            case video::EMT_TRANSPARENT_VERTEX_ALPHA:
            case video::EMT_TRANSPARENT_REFLECTION_2_LAYER:
            case video::EMT_2D_ALPHA:
                m.MaterialType = video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA;
                m.DirtyFlags |= video::EMD_TYPE_AND_FLAGS;
                break;
            default:
                break;
            }
        }
        Materials.push_back(material);
        if (Quad)
            Quad->setMaterial(&material->getMaterial());
        updateTexture(material);
        video::SMaterial& m = material->getMaterial();
        // Particles are drawn unlit, with the vertex colour taking part through the colour
        // material flag. Once the lighting flag is cleared, a later pass over the same shared
        // material changes nothing and does not mark it dirty again.
        if (m.Flags & video::EMF_LIGHTING) {
            m.Flags &= ~static_cast<u32>(video::EMF_LIGHTING);
            m.Flags |= video::EMF_COLOR_MATERIAL;
            m.DirtyFlags |= video::EMD_TYPE_AND_FLAGS;
        }

        const c8* url = record.getAnimationTargetUrl();
        // The first character of the URL is skipped, so "#smoke" is looked up as "smoke". A null
        // or empty URL gives a null target.
        const c8* target = url && *url ? url + 1 : nullptr;
        SAnimation diffuse = Database.getAnimation(target, SChannelType::ECT_DIFFUSE, 255);
        // The alpha-only diffuse channel is a fallback, tried when the target has no full diffuse
        // animation.
        if (!diffuse)
            diffuse = Database.getAnimation(target, SChannelType::ECT_DIFFUSE_ALPHA, 255);
        const SAnimation transform =
            Database.getAnimation(target, SChannelType::ECT_TEXTURE_TRANSFORM, 255);
        if (System) {
            setAt(System, "DiffuseColorTrack", diffuse);
            setAt(System, "TextureTransformTrack", transform);
        }
        HasTextureAnimation = static_cast<bool>(transform);
    }
}

void CParticleSystemSceneNode::attach(scene::ISceneNode* root)
{
    ForceSlots.set_used(static_cast<u32>(ForceList.size()));
    for (u32 i = 0; i < ForceSlots.size(); ++i)
        ForceSlots[i] = nullptr;
    if (!root)
        return;
    for (s32 i = 0; i < ForceList.size(); ++i) {
        const c8* name = ForceList[i].c_str();
        if (!name || !*name)
            continue;
        // The leading character is dropped here as well, so "#wind" finds the node whose UID is
        // "wind". Only direct children of that node are examined; a force deeper down is not
        // bound.
        scene::ISceneNode* node = root->getSceneNodeFromUID(name + 1);
        if (!node)
            continue;
        const core::array<scene::ISceneNode*>& children = node->getChildren();
        for (u32 c = 0; c < children.size(); ++c)
            if (children[c]->getType() == ESNT_COLLADA_FORCE)
                static_cast<particle_system::CForceSceneNode*>(children[c])->bind(this);
    }
}

void CParticleSystemSceneNode::OnRegisterSceneNode()
{
    // Neither visibility nor children count: the particles are drawn as
    // long as there are any.
    if (SceneManager && getParticleCount() > 0)
        SceneManager->registerNodeForRendering(this, getMaterial(0), nullptr,
                                               scene::ESNRP_TRANSPARENT, nullptr, OwnLayer);
}

void CParticleSystemSceneNode::OnAnimate(u32 timeMs)
{
    ISceneNode::OnAnimate(timeMs);
    LastTime = timeMs;
    // The system counts in seconds: a scene time of 1500 ms is passed as 1.5. It receives the
    // absolute time, not the step since the last call.
    if (System)
        System->update(static_cast<f32>(timeMs) / 1000.f);
}

void CParticleSystemSceneNode::render(void*)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver || !System)
        return;
    // The view has to be in place before getRenderData is called, since the quads are turned
    // towards the camera. Without an active camera or a frustum the identity stands in, so no view
    // from an earlier frame is left behind.
    if (ViewMatrix) {
        scene::ICameraSceneNode* camera = SceneManager->getActiveCamera();
        if (camera && camera->getViewFrustum()) {
            *ViewMatrix = camera->getViewFrustum()->getTransform(video::ETS_VIEW);
            driver->Orientation3DViewTransform(ViewMatrix->pointer(), driver->getOrientation3D());
        } else {
            ViewMatrix->makeIdentity();
        }
    }
    // The system already has the node's world matrix, so the draw uses the identity and does not
    // apply the transformation a second time.
    driver->setTransform(video::ETS_WORLD, core::matrix4());
    const ps::SRenderData& data = System->getRenderData(0);

    video::SMaterial* material = getMaterial(0);
    if (material && HasTextureAnimation) {
        // The particles' texture transforms are in their coordinates already.
        video::SMaterialLayer& layer = material->TextureLayer[0];
        if (!layer.TextureMatrix)
            layer.TextureMatrix = VIZ_NEW core::CMatrix4<f32>();
        else
            layer.TextureMatrix->makeIdentity();
        material->DirtyFlags |= video::EMD_TEXTURE_MATRIX;
    }
    // A node without materials draws with the engine's default material.
    static const video::SMaterial fallback;
    driver->setMaterial(material ? *material : fallback);
    if (data.ParticleCount == 0 || data.Indices.empty())
        return;
    // With 10 particles of 4 vertices and 6 indices each, this passes 40 vertices and 60 / 3 = 20
    // triangles.
    driver->drawVertexPrimitiveList(
        &data.Arrays, data.Indices.data(), 0, data.ParticleCount * data.VerticesPerParticle,
        static_cast<u32>(data.Indices.size() / 3), video::EVT_COMPONENT_ARRAYS,
        scene::EPT_TRIANGLES, video::EIT_16BIT, nullptr);
}

const core::aabbox3df& CParticleSystemSceneNode::getBoundingBox() const
{
    // A fixed box around the origin, which does not follow the particles and so says nothing about
    // how far they spread.
    static const core::aabbox3df box(-1.f, -1.f, -1.f, 1.f, 1.f, 1.f);
    return box;
}

const c8* CParticleSystemSceneNode::getUID() const
{
    const c8* name = Record.getName();
    return name ? name : "";
}

video::SMaterial* CParticleSystemSceneNode::getMaterial(u32 i)
{
    if (i >= Materials.size())
        return nullptr;
    // Each request refreshes the first texture, so an animated image is current both when the node
    // is registered and when it is drawn.
    updateTexture(Materials[i]);
    return &Materials[i]->getMaterial();
}

} // namespace collada
} // namespace viz
