#pragma once

#include <cstring>
#include <vector>

#include "engine/collada/SAnimation.h"
#include "engine/collada/SCollada.h"
#include "engine/collada/SSkin.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace io
{
class IReadFile;
}
namespace scene
{
class IColladaMesh;
class ISceneNode;
class ISceneNodeAnimator;
} // namespace scene

namespace collada
{

class CAnimationTrack;
class CColladaFactory;
class CMaterial;
class IAnimationTrackEx;
class CImage;
class CResFile;
class IRootSceneNode;
class SInstanceEmitter;

//! The handle through which a cached ".bdae" file is looked into and built
//! from: the file, held while the handle lives, and the factory that makes
//! the built objects. Copies hold the file again; when the last outside
//! holder lets go and auto-unload is on, the file leaves the cache.
class CColladaDatabase
{
public:
    CColladaDatabase();
    //! Loads the file through the cache; a missing file leaves a handle
    //! without a file, from which nothing is built.
    CColladaDatabase(const c8* path, CColladaFactory* factory);
    CColladaDatabase(CResFile* file, CColladaFactory* factory);
    CColladaDatabase(const CColladaDatabase& other);
    CColladaDatabase& operator=(const CColladaDatabase& other);
    ~CColladaDatabase();

    CResFile* getResFile() const { return File; }
    //! The factory given, or the default one.
    CColladaFactory* getFactory() const;
    //! The root record; null without a file.
    SCollada getRoot() const;
    const c8* getVersion() const;

    // The i-th record of a library; a null record outside it.
    SGeometry getGeometry(s32 i) const { return getRoot().getGeometries()[i]; }
    SAnimation getAnimation(s32 i) const { return getAnimations(getRoot())[i]; }
    SController getController(s32 i) const { return getRoot().getControllers()[i]; }
    SGeometry getGeometry(const c8* name) const
    {
        return findByName(getRoot().getGeometries(), name);
    }
    SMaterial getMaterial(const c8* name) const
    {
        return findByName(getRoot().getMaterials(), name);
    }
    SImage getImage(const c8* name) const { return findByName(getRoot().getImages(), name); }
    SVisualScene getVisualScene(const c8* name) const
    {
        return findByName(getRoot().getVisualScenes(), name);
    }
    SCamera getCamera(const c8* name) const { return findByName(getRoot().getCameras(), name); }
    SLight getLight(const c8* name) const { return findByName(getRoot().getLights(), name); }

    //! Builds the file's scene under a new root (the node returned; the
    //! caller owns its reference); null without a file.
    scene::ISceneNode* constructScene();
    //! As constructScene; with withAnimator the animator of the file's
    //! animations joins the root.
    scene::ISceneNode* constructScene(bool withAnimator);
    //! Builds the scene of an open file through the cache; the file stays
    //! cached afterwards, held by the scene's objects.
    static scene::ISceneNode* constructScene(io::IReadFile* file, bool withAnimator,
                                             CColladaFactory* factory);
    //! A plain node named by the visual scene, over its top-level nodes.
    scene::ISceneNode* constructVisualScene(const SVisualScene& scene, IRootSceneNode* root);
    //! The node of a record with its instances and children. Records nested
    //! too deeply, or met again while they are being built, build nothing.
    scene::ISceneNode* constructNode(const SNode& node, IRootSceneNode* root);

    //! A new mesh with its material records bound from the instance, or null.
    scene::IColladaMesh* constructGeometry(const SInstanceGeometry& instance, IRootSceneNode* root);
    //! A geometry of another file, found beside this one; that file stays cached.
    scene::IColladaMesh* constructGeometry(const c8* fileName, const c8* name,
                                           IRootSceneNode* root);
    scene::IColladaMesh* constructGeometry(const c8* name, IRootSceneNode* root);
    scene::IColladaMesh* constructGeometry(const SGeometry& geometry, IRootSceneNode* root);

    // Controllers (CColladaDatabaseController.cpp).
    //! A new skin or morph for the controller of this file the instance
    //! names, with its materials bound from the instance's bindings by
    //! index; null when it is missing or cannot be built.
    scene::IColladaMesh* constructController(const SInstanceController& instance,
                                             IRootSceneNode* root);
    //! The controller of that name, without bindings.
    scene::IColladaMesh* constructController(const c8* name, IRootSceneNode* root);
    //! A skin (listed with the root's skins) or a morph (listed with its
    //! morphs) by the record's kind. A controller met again while it is
    //! being built, or nested deeper than MaxControllerDepth, and one whose
    //! source or base cannot be built, build nothing.
    scene::IColladaMesh* constructController(const SController& controller, IRootSceneNode* root);

    //! A new particle-system node for the emitter the instance names, its
    //! material records bound from the instance; null when there is none.
    scene::ISceneNode* constructEmitter(const SInstanceEmitter& instance, IRootSceneNode* root);

    //! A new material for the material record of that name, or null.
    CMaterial* constructMaterial(const c8* name, IRootSceneNode* root) const;
    //! The animator of the file's animations, animated images and events;
    //! null when the file has none of them.
    scene::ISceneNodeAnimator* constructAnimator();

    // Animation tracks (CColladaDatabaseAnimation.cpp).
    //! A new track for the record's channel type (the caller owns its
    //! reference); null for a type without one or a record whose samplers,
    //! channels or keys are incomplete, which is logged.
    CAnimationTrack* constructAnimation(const SAnimation& animation) const;
    //! The shared stateless track of the channel's type, or null.
    static IAnimationTrackEx* getAnimationTrackEx(const SChannel& channel);
    static IAnimationTrackEx* getAnimationTrackEx(const SAnimation& animation);
    static IAnimationTrackEx* getAnimationTrackEx(s32 type);
    //! The first animation of the file whose channel matches the type (any
    //! position kind for 1 to 4, either rotation kind for 5 and 9, any
    //! texture transform for 256, else the exact type and sub-index) and
    //! names the target; a null record for none.
    SAnimation getAnimation(const c8* target, s32 type, s32 subIndex) const;

    //! A new image object for the image record of that name (the caller
    //! owns its reference), or null.
    CImage* constructImage(const c8* name, IRootSceneNode* root) const;

    //! The first record of the list whose name equals the text; null for
    //! none or a null text.
    template <class T> static T findByName(const res::vector<T>& list, const c8* name)
    {
        if (!name)
            return T();
        for (s32 i = 0; i < list.size(); ++i) {
            const T record = list[i];
            const c8* own = record.getName();
            if (own && std::strcmp(own, name) == 0)
                return record;
        }
        return T();
    }
    //! The record a URL ("#" and the name) names; an empty URL names none.
    template <class T> static T findByUrl(const res::vector<T>& list, const c8* url)
    {
        return url && *url ? findByName(list, url + 1) : T();
    }

    //! 1 refuses files of another version; anything else loads them after
    //! a warning.
    static s32 VersionCheckBehavior;
    static bool OptimizeSceneNodes;
    static CColladaFactory DefaultFactory;
    //! Deeper node records are not built.
    static constexpr u32 MaxNodeDepth = 128;
    //! Controllers built inside each other deeper than this are not built.
    static constexpr u32 MaxControllerDepth = 4;

private:
    void hold();
    void release();
    scene::ISceneNode* constructNode(const SNode& node, IRootSceneNode* root,
                                     std::vector<u32>& building);
    void buildParticleInstance(const SInstanceEntry& entry, scene::ISceneNode* parent,
                               IRootSceneNode* root);
    void buildInstance(const SInstanceEntry& entry, const SNode& node, scene::ISceneNode* parent,
                       IRootSceneNode* root);
    //! Builds the node of a controller or modular-skin instance.
    void buildSkinInstance(const SInstanceEntry& entry, const SNode& node,
                           scene::ISceneNode* parent, IRootSceneNode* root);
    //! Stores binding i's material as the mesh's material record i, for the
    //! records the mesh has; with otherFiles a binding may name another file.
    void bindMaterials(scene::IColladaMesh* mesh, const res::vector<SMaterialBinding>& bindings,
                       bool otherFiles) const;

    CResFile* File;
    CColladaFactory* Factory;
};

} // namespace collada
} // namespace viz
