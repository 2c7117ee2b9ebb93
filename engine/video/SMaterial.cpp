/*
 * Keeps a material's layers, flags and colours in step with a lazily built sort hash. The setters
 * store only real changes and mark a dirty bit; updateHashValue later rebuilds just the marked
 * parts, and operator== runs it on both sides before comparing. Bit 0 of the hash word is the
 * colour-material request, which together with lighting and the ambient and diffuse colours
 * decides the in-use bit in Flags. A layer holds one reference to its texture and owns its matrix.
 */
#include "engine/video/SMaterial.h"

#include <cstring>

#include "engine/VizMemory.h"
#include "engine/video/ITexture.h"

namespace viz
{
namespace video
{

namespace
{

const u32 HASH_SEED = 1973;
// Flag-word bits 1 to 4 sit in hash part A; bit 0 feeds no part.
const u32 HASH_A_FLAGS = 0x1E;
const u32 HASH_LOW_FLAGS = 0x1F;

// Feeds the four bytes of word, lowest first, each as h * 13 + byte, wrapping modulo 2^32. Order
// counts, so moving a field in a caller's sequence changes the resulting hash.
u32 foldWord(u32 h, u32 word)
{
    for (u32 i = 0; i < 4; ++i)
        h = h * 13 + ((word >> (8 * i)) & 0xFF);
    return h;
}

u32 floatBits(f32 value)
{
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

u32 textureIdentity(const ITexture* texture)
{
    return texture ? texture->getIdentity() : 0;
}

} // namespace

// Delegating to the default constructor nulls both pointers first; the assignment reads them and
// would otherwise drop or delete through garbage.
SMaterialLayer::SMaterialLayer(const SMaterialLayer& other) : SMaterialLayer()
{
    *this = other;
}

SMaterialLayer::~SMaterialLayer()
{
    if (Texture)
        Texture->drop();
    delete TextureMatrix;
}

SMaterialLayer& SMaterialLayer::operator=(const SMaterialLayer& other)
{
    // The common copy of a plain layer onto its equal changes nothing.
    if (Texture == other.Texture && !TextureMatrix && !other.TextureMatrix)
        return *this;
    // Grab comes before drop because a layer with a matrix reaches this point even on
    // self-assignment, where dropping first could release the last reference.
    if (other.Texture)
        other.Texture->grab();
    if (Texture)
        Texture->drop();
    Texture = other.Texture;

    if (TextureMatrix && other.TextureMatrix) {
        if (TextureMatrix != other.TextureMatrix)
            *TextureMatrix = *other.TextureMatrix;
    } else if (TextureMatrix) {
        delete TextureMatrix;
        TextureMatrix = nullptr;
    } else if (other.TextureMatrix) {
        TextureMatrix = VIZ_NEW core::CMatrix4<f32>(*other.TextureMatrix);
    }
    return *this;
}

bool SMaterialLayer::operator==(const SMaterialLayer& other) const
{
    if (Texture != other.Texture)
        return false;
    // A missing matrix matches any other, so this equality is not transitive: two layers with
    // different matrices can both equal a layer without one.
    if (TextureMatrix == other.TextureMatrix || !TextureMatrix || !other.TextureMatrix)
        return true;
    if (TextureMatrix->getDefinitelyIdentityMatrix() &&
        other.TextureMatrix->getDefinitelyIdentityMatrix())
        return true;
    for (int i = 0; i < 16; ++i)
        if ((*TextureMatrix)[i] != (*other.TextureMatrix)[i])
            return false;
    return true;
}

// HashValue 1 means the colour-material request is on with no hash bits yet, and Flags 0x387
// includes the in-use bit 0x4 that this request implies.
SMaterial::SMaterial()
    : HashValue(1), MaterialType(EMT_SOLID), Flags(0x387), ZBufferFunc(3),
      AmbientColor(255, 255, 255, 255), EmissiveColor(0, 0, 0, 0),
      SpecularColor(255, 255, 255, 255), Shininess(0.f), Thickness(1.f), Param1(0.f), Param2(0.f),
      Spare1(0), Spare2(0), DiffuseColor(255, 255, 255, 255), DirtyFlags(0xFC)
{}

SMaterial::SMaterial(const SMaterial& other) : SMaterial()
{
    *this = other;
}

void SMaterial::setTexture(u32 layer, ITexture* texture)
{
    if (layer >= MATERIAL_MAX_TEXTURES)
        return;
    SMaterialLayer& target = TextureLayer[layer];
    if (target.Texture == texture)
        return;
    DirtyFlags |= EMD_TEXTURES;
    if (texture)
        texture->grab();
    if (target.Texture)
        target.Texture->drop();
    target.Texture = texture;
}

void SMaterial::setFlag(E_MATERIAL_FLAG flag, bool value)
{
    if (flag & EMF_COLOR_MATERIAL) {
        // The request lives in bit 0 of the hash word, outside the hash.
        if (((HashValue & 1) != 0) == value)
            return;
        if (value)
            HashValue |= 1;
        else
            HashValue &= ~1u;
        updateColorMaterialInUse();
        return;
    }

    if (((Flags & flag) != 0) == value)
        return;
    // Flag bits 5 and up are folded into the low hash part: 0x20 marks EMD_OTHER, while 0x10 marks
    // EMD_TYPE_AND_FLAGS.
    DirtyFlags |= (flag & HASH_LOW_FLAGS) ? EMD_TYPE_AND_FLAGS : EMD_OTHER;
    if (value)
        Flags |= flag;
    else
        Flags &= ~static_cast<u32>(flag);

    if (flag & EMF_LIGHTING)
        updateColorMaterialInUse();
}

void SMaterial::setMaterialType(s32 type)
{
    store(MaterialType, type, EMD_TYPE_AND_FLAGS);
}

void SMaterial::setAmbientColor(SColor color)
{
    if (store(AmbientColor, color, EMD_OTHER))
        updateColorMaterialInUse();
}

void SMaterial::setDiffuseColor(SColor color)
{
    // The diffuse colour feeds no hash part, so the hash changes only if the new colour flips the
    // in-use bit.
    if (store(DiffuseColor, color, EMD_DIFFUSE))
        updateColorMaterialInUse();
}

void SMaterial::setEmissiveColor(SColor color)
{
    store(EmissiveColor, color, EMD_OTHER);
}

void SMaterial::setSpecularColor(SColor color)
{
    store(SpecularColor, color, EMD_OTHER);
}

void SMaterial::setShininess(f32 shininess)
{
    store(Shininess, shininess, EMD_OTHER);
}

void SMaterial::setParam1(f32 param)
{
    store(Param1, param, EMD_OTHER);
}

// Derives the in-use bit, so it must run after a change to any of its inputs. With lighting on and
// the request off, white ambient and white diffuse set the bit; turning diffuse red clears it. The
// bit lies within HASH_A_FLAGS, hence the dirty mark on a flip.
void SMaterial::updateColorMaterialInUse()
{
    const bool inUse = !(Flags & EMF_LIGHTING) || (HashValue & 1) || AmbientColor == DiffuseColor;
    if (((Flags & EMF_COLOR_MATERIAL_IN_USE) != 0) == inUse)
        return;
    if (inUse)
        Flags |= EMF_COLOR_MATERIAL_IN_USE;
    else
        Flags &= ~EMF_COLOR_MATERIAL_IN_USE;
    DirtyFlags |= EMD_TYPE_AND_FLAGS;
}

void SMaterial::updateHashValue() const
{
    // Diffuse and texture-matrix bits alone cause no work here, and they stay set afterwards.
    if (!(DirtyFlags & (EMD_TYPE_AND_FLAGS | EMD_TEXTURES | EMD_OTHER)))
        return;

    if (DirtyFlags & EMD_TYPE_AND_FLAGS) {
        const u32 type = static_cast<u32>(MaterialType);
        // Amounts to 14 * type modulo 16: type 1 gives 14, type 3 gives 10, and type 9 gives 14
        // again. Types can share a value, and sorting by hash does not follow their numeric order.
        const u32 typePart = (13 * (type & 15) + type) & 15;
        HashValue = (HashValue & 0x00FFFFFF) | ((Flags & HASH_A_FLAGS) << 23) | (typePart << 28);
    }

    if (DirtyFlags & EMD_TEXTURES) {
        u32 h = HASH_SEED;
        for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
            h = foldWord(h, textureIdentity(TextureLayer[i].Texture));
        HashValue = (HashValue & ~0x00FFF000u) | (((h >> 8) & 0xFFF) << 12);
    }

    if (DirtyFlags & EMD_OTHER) {
        u32 h = foldWord(HASH_SEED, Flags & ~HASH_LOW_FLAGS);
        const u32 fields[] = {ZBufferFunc,
                              AmbientColor.color,
                              EmissiveColor.color,
                              SpecularColor.color,
                              floatBits(Shininess),
                              floatBits(Thickness),
                              floatBits(Param1),
                              floatBits(Param2),
                              Spare1,
                              Spare2};
        for (u32 word : fields)
            h = foldWord(h, word);
        // Bits 9 to 19 of h land in bits 1 to 11; the mask spares bit 0, so the request survives
        // rehashing.
        HashValue = (HashValue & ~0xFFEu) | ((h >> 8) & 0xFFE);
    }

    DirtyFlags &= ~static_cast<u32>(EMD_TYPE_AND_FLAGS | EMD_TEXTURES | EMD_OTHER);
}

bool SMaterial::operator==(const SMaterial& other) const
{
    updateHashValue();
    other.updateHashValue();
    // The hash word is a cheap first rejection and also compares the request in bit 0. Equal
    // hashes prove nothing more, since parts can collide and diffuse is absent, so the fields are
    // still compared.
    if (HashValue != other.HashValue || MaterialType != other.MaterialType ||
        Flags != other.Flags || ZBufferFunc != other.ZBufferFunc ||
        AmbientColor != other.AmbientColor || DiffuseColor != other.DiffuseColor ||
        EmissiveColor != other.EmissiveColor || SpecularColor != other.SpecularColor ||
        Shininess != other.Shininess || Thickness != other.Thickness || Param1 != other.Param1 ||
        Param2 != other.Param2 || Spare1 != other.Spare1 || Spare2 != other.Spare2)
        return false;
    for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
        if (TextureLayer[i] != other.TextureLayer[i])
            return false;
    return true;
}

} // namespace video
} // namespace viz
