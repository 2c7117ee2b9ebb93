#pragma once

#include "game/menus/MenuBase.h"

//! The first career screen: a strip of level icons dragged sideways that
//! settles on one level at a time, showing which levels are locked.
class MenuLevel : public MenuBase
{
public:
    static MenuBase* construct() { return new MenuLevel; }

    void OnFSCommand(const char* command, const char* arguments) override;
    void onAttach(const OP* op) override;
    void onResume(const OP* op) override;
    void onUpdate(long frameTime) override;
    void onSaveReplaced() override;
    void onPreloadAllText() override;
    void onPreloadExternalTextures() override;

    //! Moves the strip to x, clamped to its limits, with the arrows that fit.
    void moveIconsTo(float x);
    //! Enables or disables every level icon.
    void activeAllIcons(bool enable);

    //! The rest positions lie this far apart, from the maximum down.
    static constexpr float s_spacing = 300.0f;

    bool m_dragging = false;
    bool m_reenablePending = false;
    bool m_snapping = false;
    float m_minX = -960.0f;
    float m_maxX = 240.0f;
    swfplayer::character* m_icons = nullptr;
    float m_currentX = 0.0f;
    float m_targetX = 0.0f;
    bool m_locked = false;

private:
    //! current x from the strip's transform.
    void readCurrentX();
    //! Shows each level's lock; with the previous-level test on attach.
    void lockIcons(bool testPrevious);
    //! Shows the title of the level whose icon rests in front.
    void showTitleInFront();
};
