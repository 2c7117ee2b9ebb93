#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/video/SColor.h"
#include "game/input/TouchScreenBase.h"

class CSongListFont;

namespace viz::video
{
class IVideoDriver;
}

//! The scrolling list of the music chooser: songs, artists or albums of
//! the music library, nine reused row labels in a clipping container laid
//! over the game's picture, and the now-playing label in a second one.
//! Rows follow the finger; a tap selects the row under it. The labels are
//! drawn with the song list's own font, each container turned a quarter so
//! that it reads upright on the landscape side shown.
class CSongListView : public TouchScreenBase::Listener
{
public:
    //! A text label of a container: its centre in the container's pixels
    //! (the landscape axes), one row high and the container wide.
    struct SLabel
    {
        std::u32string text;
        int centreX = 0;
        int centreY = 0;
        int width = 0;
        int height = 0;
        int fontSize = 0;
        bool visible = false;
        viz::video::SColor colour = viz::video::SColor(255, 255, 255, 255);
        //! The text as drawn, cut to the label's width, and the text it
        //! was cut from.
        mutable std::u32string shown;
        mutable std::u32string shownOf;
    };

    //! A clipping container: a view of the landscape rectangle's size whose
    //! origin lies in the portrait GL view, turned by rotation radians about
    //! its centre.
    struct SContainer
    {
        int originX = 0;
        int originY = 0;
        int width = 0;
        int height = 0;
        float rotation = 0;
        bool visible = false;
    };

    CSongListView(int x, int y, int width, int height, int rowHeight, int fontSize, int titleX,
                  int titleY, int titleWidth, int titleHeight);
    ~CSongListView() override;
    CSongListView(const CSongListView&) = delete;
    CSongListView& operator=(const CSongListView&) = delete;

    void SetContent(int kind, int count);
    void SetVisible(bool visible);
    //! Redraws the labels while the refresh count is above 0.
    void Update();
    void tapEvent();
    //! True when there is nothing to go back to.
    bool backEvent();
    bool onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                      const TouchScreenBase::TouchMap& touches) override;

    //! Draws both containers' visible labels over the picture.
    void draw(viz::video::IVideoDriver* driver);

    //! The containers of a landscape rectangle on the side shown
    //! (screen_rotate 90, else 270).
    static SContainer placeContainer(int x, int y, int width, int height);
    //! Where a point of the container lands in the portrait GL view.
    static void toView(const SContainer& container, float x, float y, float& viewX, float& viewY);

    //! Move events seen since the start of the run; every second one is used.
    static int slistTimes;
    static int start_x;
    static int start_y;
    //! Forgets the move counter (tests).
    static void resetTouchState();

    int m_itemCount = 0;
    int m_contentKind = 0;
    int m_fontSize = 16;
    int m_rowHeight = 28;
    int m_top = 0;
    int m_left = 0;
    int m_bottom = 0;
    int m_right = 0;
    int m_scrollOffset = 0;
    int m_dragOffset = 0;
    bool m_tracking = false;
    bool m_moved = false;
    int m_selectedRow = -1;
    int m_barX = -1;
    int m_barY = -1;
    int m_refreshCount = 1;
    int m_titleChanged = 1;

    int m_width = 0;
    int m_visibleHeight = 0;
    SContainer m_pClipView;
    SLabel m_pLabelList[9];
    SContainer m_pClipMiniView;
    SLabel m_pMiniLabel;

private:
    void drawContainer(viz::video::IVideoDriver* driver, const SContainer& container,
                       const SLabel* labels, int count);

    std::unique_ptr<CSongListFont> m_font;
    bool m_listening = false;
};

//! The song list on screen, null when there is none.
extern CSongListView* slist;
