/*
 * Fills a video material from a material record. The steps of prepareMaterial overwrite one
 * another's textures, colours, type and culling, so their order decides the result. An animated
 * diffuse image is shared between materials through the root as a CImage, and updateTexture later
 * carries its current texture into layer 0; other images are resolved straight to textures by the
 * resource file.
 */
#include "engine/collada/CMaterial.h"

#include <cmath>

#include "engine/VizMemory.h"
#include "engine/collada/CImage.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/IRootSceneNode.h"
#include "engine/video/EMaterialTypes.h"

namespace viz
{
namespace collada
{

namespace
{

// Alpha scaled by the transparency and truncated, kept within a byte.
u32 scaledAlpha(u32 alpha, f32 transparency)
{
    const f32 scaled = static_cast<f32>(alpha) * transparency;
    // The negated test also catches NaN, whose conversion to an integer would be undefined. Alpha
    // 255 at transparency 0.5 gives 127.5, truncated to 127.
    if (!(scaled > 0.f))
        return 0;
    return scaled >= 255.f ? 255 : static_cast<u32>(scaled);
}

} // namespace

CMaterial::CMaterial(const CColladaDatabase& database, const SMaterial& record)
    : IObject(database), Image(nullptr), Record(record)
{
    setId(record.getName());
}

CMaterial::~CMaterial()
{
    setImage(nullptr);
}

void CMaterial::setImage(CImage* image)
{
    // The new image is grabbed before the old one is dropped, so setting the same image again
    // cannot destroy it when this material holds the last reference. Null just releases the
    // current image.
    if (image)
        image->grab();
    if (Image)
        Image->drop();
    Image = image;
}

video::ITexture* CMaterial::textureOf(const SImage& image) const
{
    const CResFile* file = Database.getResFile();
    return file ? file->getTexture(image) : nullptr;
}

void CMaterial::setTextureMatrix(u32 layer, const STextureEntry& entry)
{
    const f32 c = std::cos(entry.getRotation());
    const f32 s = std::sin(entry.getRotation());
    core::CMatrix4<f32> m(core::CMatrix4<f32>::EM4CONST_NOTHING);
    for (u32 i = 0; i < 16; ++i)
        m[i] = 0.f;
    // Elements 0, 4 and 8 serve U, and 1, 5 and 9 serve V. Scale multiplies the rotation terms but
    // not the offset: rotation 0, U scale 2 and U offset 0.5 give 2, 0 and 0.5 for U.
    m[0] = c * entry.getScaleU();
    m[1] = s * entry.getScaleV();
    m[4] = -s * entry.getScaleU();
    m[5] = c * entry.getScaleV();
    m[8] = entry.getOffsetU();
    m[9] = entry.getOffsetV();
    m[10] = 1.f;
    m[15] = 1.f;

    // Indices divisible by 5 are the diagonal. The tolerance absorbs rounding in the sine and
    // cosine, so a plain entry allocates no matrix.
    bool identity = true;
    for (u32 i = 0; i < 16 && identity; ++i)
        identity = std::fabs(m[i] - ((i % 5 == 0) ? 1.f : 0.f)) <= 0.000001f;
    if (identity || layer >= video::MATERIAL_MAX_TEXTURES)
        return;
    video::SMaterialLayer& target = Material.TextureLayer[layer];
    if (!target.TextureMatrix)
        target.TextureMatrix = VIZ_NEW core::CMatrix4<f32>(m);
    else
        *target.TextureMatrix = m;
    Material.DirtyFlags |= video::EMD_TEXTURE_MATRIX;
}

void CMaterial::prepareMaterial(IRootSceneNode* root)
{
    // Without an effect nothing below is applied, not even the record's base image or culling
    // flags.
    const SEffect effect = Record.getEffect();
    if (!effect)
        return;

    const SEffectParameter diffuse = effect.getParameter(SEffect::EP_DIFFUSE);
    if (diffuse.isTexture()) {
        const res::vector<STextureEntry> entries = diffuse.getTextures().getEntries();
        for (s32 j = 0; j < entries.size(); ++j) {
            const STextureEntry entry = entries[j];
            const SImage image = entry.getImage();
            video::ITexture* texture = nullptr;
            if (image && image.isAnimated()) {
                CImage* shared = root ? root->findImage(image.getName()) : nullptr;
                CImage* created = nullptr;
                if (!shared) {
                    created = shared = Database.constructImage(image.getName(), nullptr);
                    if (root)
                        root->addImage(created);
                }
                setImage(shared);
                // The creation reference is released only after setImage has taken its own, so the
                // image survives even when there is no root to register it with.
                if (created)
                    created->drop();
                texture = shared ? shared->getTexture() : nullptr;
            } else {
                texture = textureOf(image);
            }
            if (j < static_cast<s32>(video::MATERIAL_MAX_TEXTURES))
                Material.setTexture(static_cast<u32>(j), texture);
            setTextureMatrix(static_cast<u32>(j), entry);
        }
    } else {
        setImage(nullptr);
        video::SColor color;
        if (diffuse.getColor(color)) {
            color.set(scaledAlpha(color.getAlpha(), effect.getTransparency()), color.getRed(),
                      color.getGreen(), color.getBlue());
            Material.setDiffuseColor(color);
        }
    }

    const SImage base = Record.getBaseImage();
    // A base image replaces both the texture in layer 0 and the diffuse colour chosen above.
    if (base) {
        Material.setTexture(0, textureOf(base));
        Material.setDiffuseColor(Record.getColor());
    }

    const SImage reflection = Record.getReflectionImage();
    if (reflection) {
        Material.setMaterialType(Record.getTransparent() == 1
                                     ? video::EMT_TRANSPARENT_REFLECTION_2_LAYER
                                     : video::EMT_REFLECTION_2_LAYER);
        Material.setTexture(1, textureOf(reflection));
        if (base)
            Material.setTexture(0, textureOf(base));
        Material.setParam1(Record.getParameter1());
    }

    Material.setFlag(video::EMF_BACK_FACE_CULLING, Record.hasBackFaceCulling());
    Material.setFlag(video::EMF_FRONT_FACE_CULLING, Record.hasFrontFaceCulling());

    // The last step to set the material type wins: an ambient texture over additive, additive over
    // reflection, and reflection over this alpha type, which is skipped when a reflection exists.
    // Any one of the three conditions is enough, such as a transparency of 0.99.
    if (!reflection && (effect.getParameter(SEffect::EP_TRANSPARENT).isTexture() ||
                        Record.getTransparent() == 1 || effect.getTransparency() != 1.f))
        Material.setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);

    if (Record.isAdditive()) {
        Material.setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
        Material.setDiffuseColor(Record.getColor());
    }

    Material.setShininess(effect.getShininess());

    const SEffectParameter ambient = effect.getParameter(SEffect::EP_AMBIENT);
    video::SColor color;
    if (ambient.isTexture()) {
        // The lightmap takes layer 1, displacing a reflection texture set there earlier.
        Material.setMaterialType(video::EMT_LIGHTMAP);
        Material.setTexture(1, textureOf(ambient.getTextures().getEntries()[0].getImage()));
    } else if (ambient.getColor(color)) {
        Material.setAmbientColor(color);
    }
    if (effect.getParameter(SEffect::EP_EMISSIVE).getColor(color))
        Material.setEmissiveColor(color);
    if (effect.getParameter(SEffect::EP_SPECULAR).getColor(color))
        Material.setSpecularColor(color);

    // These calls settle the culling: a double-sided effect turns both kinds off, whatever the
    // record asked for above.
    const bool doubleSided = effect.isDoubleSided();
    Material.setFlag(video::EMF_BACK_FACE_CULLING, !doubleSided && Record.hasBackFaceCulling());
    Material.setFlag(video::EMF_FRONT_FACE_CULLING, !doubleSided && Record.hasFrontFaceCulling());
}

void CMaterial::updateTexture()
{
    // Has to run after the image's texture changes for the new one to be drawn. Materials without
    // an animated image hold no Image and are left alone.
    if (Image && Image->getTexture() != Material.TextureLayer[0].Texture)
        Material.setTexture(0, Image->getTexture());
}

} // namespace collada
} // namespace viz
