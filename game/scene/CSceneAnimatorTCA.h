#pragma once

#include <vector>

#include "engine/scene/ISceneNodeAnimator.h"

//! Scrolls the textures of a node through keys of texture translation read
//! from a script table, one key per fixed number of milliseconds, looping
//! or resting on the last key.
class CSceneAnimatorTCA : public viz::scene::ISceneNodeAnimator
{
public:
    struct TCA_Key
    {
        viz::f32 tx;
        viz::f32 ty;
    };

    //! Reads path.KeyCount and the tables path.Key1, path.Key2, ... (numbers
    //! tx and ty) from the hub's script state. A key time of 0 or less, a
    //! missing count or no state gives no keys; reading ends early at a key
    //! with neither number.
    CSceneAnimatorTCA(const char* path, int keyTime, bool loop);

    void animateNode(viz::scene::ISceneNode* node, viz::u32 timeMs) override;
    //! A copy with the same keys and the same progress.
    viz::scene::ISceneNodeAnimator* createClone() override;
    //! True once a non-looping animation has run its length.
    bool isAnimEnd() const;

    const std::vector<TCA_Key>& getKeys() const { return m_Keys; }
    viz::u32 getElapsed() const { return m_Elapsed; }
    viz::u32 getLength() const override { return m_Length; }

private:
    CSceneAnimatorTCA() = default;

    viz::s32 m_KeyTime = 0;
    viz::u32 m_Elapsed = 0;
    viz::u32 m_LastTime = 0;
    viz::u32 m_Length = 0;
    bool m_Loop = false;
    std::vector<TCA_Key> m_Keys;
};
